// Portable: the processor unit, naming the choice that the build makes: the
// floating-point environment of the run and the extended-real primitives
// that the conversion and the store need.
//
// This header is the whole interface; it holds no processor code itself. The
// software arithmetic (soft/) serves every processor; on the x86 family the
// x87 (x87/) serves too and is the one in use, unless the build asks for the
// software arithmetic (COORDENTRY_SOFT_EXTENDED). Elsewhere the processor's
// environment is reached through <cfenv> (portable/). Nothing else in the
// program depends on the processor. It talks to no operating system.
#pragma once

#include "processor/soft/soft_arithmetic.h"

// The build defines COORDENTRY_X87 where the compiler targets the x86 family,
// and compiles x87/ or portable/ to match.
#if defined(COORDENTRY_X87)
#include "processor/x87/x87_arithmetic.h"
#else
#include "processor/portable/floating_point_control.h"
#endif

namespace coordentry {

// The arithmetic the program computes its reals with, and their type. Each
// arithmetic is a type with the conversion's steps (see X87Arithmetic and
// SoftArithmetic); StoreReal, IsZero, IsNegative and BitsOf take either type
// of value.
#if defined(COORDENTRY_X87) && !defined(COORDENTRY_SOFT_EXTENDED)
using ExtendedArithmetic = X87Arithmetic;
#else
using ExtendedArithmetic = SoftArithmetic;
#endif
using Extended = ExtendedArithmetic::Value;

// Puts the floating-point environment of the run in place: round to nearest
// with a 64-bit significand; on the x87, invalid operation, division by zero
// and overflow trap, denormal operand, underflow and inexact do not. (The
// software arithmetic signals its own overflows.)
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
