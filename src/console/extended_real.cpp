#include "console/extended_real.h"

namespace coordentry {
namespace {

// MXCSR: round to nearest, flags clear; the masks of invalid operation (bit 7),
// division by zero (bit 9) and overflow (bit 10) cleared, the rest set.
constexpr unsigned kSseControl = 0x1900;

}  // namespace

void SetFloatingPointEnvironment() {
  unsigned short control = kX87ControlWord;
  asm volatile("fldcw %0" : : "m"(control));
#if defined(__SSE__)
  unsigned sse = kSseControl;
  asm volatile("ldmxcsr %0" : : "m"(sse));
#endif
}

void ResetFloatingPointState() {
  asm volatile("fninit");  // also empties the register stack of an abandoned computation
  SetFloatingPointEnvironment();
}

}  // namespace coordentry
