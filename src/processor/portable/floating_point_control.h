// Portable: the floating-point control of a processor without the x87, for any
// processor and no operating system: the reals are computed by the software
// arithmetic alone, and the processor's own environment is reached through
// the C library's <cfenv>.
#pragma once

#include <cfenv>

namespace coordentry {

// The processor's whole floating-point environment, as <cfenv> keeps it.
struct FloatingPointControl {
  std::fenv_t environment;
};

}  // namespace coordentry
