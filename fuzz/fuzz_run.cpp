#include "fuzz_run.h"

#include <cstdio>
#include <cstdlib>

namespace coordentry::fuzz {

void Violated(std::string_view what) {
  std::fprintf(stderr, "invariant violated: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void MaskedFloatingPoint() {
  const unsigned short control = 0x037F;
  const unsigned sse = 0x1F80;
  asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(control), "m"(sse));
}

}  // namespace coordentry::fuzz
