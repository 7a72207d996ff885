// Puts the program's global state back as a new process has it, on the
// scripted operating system, between two fuzz runs.
#pragma once

#include <cstdlib>
#include <string_view>

#include "platform/scripted.h"

namespace coordentry::fuzz {

// Resets the script, the input and output streams, IoStatus and the records,
// freeing the triangle table of the run before.
platform::Script& FreshProcess();

// Stops the run with a message when an invariant does not hold: libFuzzer
// keeps the input that did it.
[[noreturn]] void Violated(std::string_view what);

inline void Require(bool holds, std::string_view what) {
  if (!holds) Violated(what);
}

// The default floating-point environment, all exceptions masked, flags clear.
void MaskedFloatingPoint();

}  // namespace coordentry::fuzz
