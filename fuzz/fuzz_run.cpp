/*
 * Prints the broken invariant with an explicit length, as a string_view needs no terminator, then
 * aborts.
 */
#include "fuzz_run.h"

#include <cstdio>
#include <cstdlib>

namespace coordentry::fuzz {

void Violated(std::string_view what) {
  std::fprintf(stderr, "invariant violated: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace coordentry::fuzz
