// The processor unit: the floating-point environment of the run and the
// extended-real primitives that the conversion and the store need.
//
// This header is the whole interface; it holds no processor code itself. The
// implementation for the processor the program is built for sits in a folder
// of its own (x87/ for the x86 family), and nothing else in the program
// depends on the processor. It talks to no operating system.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#include "processor/x87/extended_real.inc"
#else
#error "no extended arithmetic for this processor: write src/processor/<processor>/extended_real.inc"
#endif

namespace coordentry {

// Puts the floating-point environment of the run in place: round to nearest
// with a 64-bit significand; invalid operation, division by zero and overflow
// trap, denormal operand, underflow and inexact do not.
void SetFloatingPointEnvironment();

// The processor's default environment: every exception masked, flags clear.
// For code that must compute without traps, such as a test harness.
void SetMaskedFloatingPointEnvironment();

// The rounding and trap settings in force.
FloatingPointControl CurrentFloatingPointControl();

// Drops pending floating-point exceptions and whatever an abandoned
// computation left behind, and puts `control` back.
void ResetFloatingPointState(const FloatingPointControl& control);

}  // namespace coordentry
