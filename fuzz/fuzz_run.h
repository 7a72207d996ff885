// What every fuzz run needs: the program's state as a new process has it
// (shared with the unit tests), and the checks of the invariants.
#pragma once

#include <string_view>

#include "support/fresh_process.h"

namespace coordentry::fuzz {

using test_support::FreshProcess;

// Stops the run with a message when an invariant does not hold: libFuzzer
// keeps the input that did it.
[[noreturn]] void Violated(std::string_view what);

inline void Require(bool holds, std::string_view what) {
  if (!holds) Violated(what);
}

}  // namespace coordentry::fuzz
