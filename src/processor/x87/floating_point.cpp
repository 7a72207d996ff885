// Processor: x86 only. The x87 and SSE control registers; the build compiles
// this file where the compiler targets the x86 family.
#include "processor/extended_real.h"

namespace coordentry {
namespace {

// MXCSR: round to nearest, flags clear; the masks of invalid operation (bit 7),
// division by zero (bit 9) and overflow (bit 10) cleared, the rest set.
constexpr unsigned kSseControl = 0x1900;
constexpr unsigned kSseExceptionFlags = 0x3F;

// The processor's own defaults: every exception masked, round to nearest,
// the x87 at its 64-bit significand.
constexpr FloatingPointControl kMasked = {0x037F, 0x1F80};

}  // namespace

void SetFloatingPointEnvironment() { ResetFloatingPointState({kX87ControlWord, kSseControl}); }

void SetMaskedFloatingPointEnvironment() { ResetFloatingPointState(kMasked); }

FloatingPointControl CurrentFloatingPointControl() {
  FloatingPointControl control{};
  asm volatile("fnstcw %0" : "=m"(control.x87));
#if defined(__SSE__)
  asm volatile("stmxcsr %0" : "=m"(control.sse));
#endif
  return control;
}

void ResetFloatingPointState(const FloatingPointControl& control) {
  asm volatile("fninit\n\tfldcw %0" : : "m"(control.x87));
#if defined(__SSE__)
  unsigned sse = control.sse & ~kSseExceptionFlags;
  asm volatile("ldmxcsr %0" : : "m"(sse));
#endif
}

}  // namespace coordentry
