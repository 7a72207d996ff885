// The reals: read in the x87 80-bit extended format, kept as doubles.
#pragma once

#include <cfloat>

namespace coordentry {

using Extended = long double;
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the reals are read in the x87 extended format");

// Round to nearest with a 64-bit significand; invalid operation, division by
// zero and overflow trap, denormal operand, underflow and inexact do not.
inline constexpr unsigned short kX87ControlWord = 0x1332;

// Puts the floating-point environment of the run in place: the x87 control
// word above, and the same rounding and traps for SSE arithmetic.
void SetFloatingPointEnvironment();

// The rounding and trap settings in force.
struct FloatingPointControl {
  unsigned short x87;
  unsigned sse;
};
FloatingPointControl CurrentFloatingPointControl();

// Drops pending floating-point exceptions and whatever an abandoned
// computation left on the x87 register stack, and puts `control` back.
void ResetFloatingPointState(const FloatingPointControl& control);

// Rounds `value` to a double and stores it into `field`. A finite value that
// rounds beyond the double range traps here, at the store, not at some later
// floating-point instruction: the wait is part of the same instruction block.
inline void StoreReal(double& field, Extended value) {
  asm volatile("fstl %0\n\tfwait" : "=m"(field) : "t"(value));
}

// Makes a trap pending from arithmetic on `value` surface now.
inline void RaisePendingTrap(Extended& value) {
  asm volatile("fwait" : "+t"(value));
}

}  // namespace coordentry
