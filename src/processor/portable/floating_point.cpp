// The floating-point environment through <cfenv>. The conversion and the
// store compute in software and signal their own overflows, so no trap is
// asked of the processor: round to nearest is all the run needs of it.
// Portable: compiled to nothing where the x87 serves (extended_real.h).
#include "processor/extended_real.h"

#if !defined(COORDENTRY_X87)

#include <cfenv>

namespace coordentry {

void SetFloatingPointEnvironment() {
  SetMaskedFloatingPointEnvironment();
  std::fesetround(FE_TONEAREST);
}

void SetMaskedFloatingPointEnvironment() { std::fesetenv(FE_DFL_ENV); }

FloatingPointControl CurrentFloatingPointControl() {
  FloatingPointControl control{};
  std::fegetenv(&control.environment);
  return control;
}

void ResetFloatingPointState(const FloatingPointControl& control) {
  std::fesetenv(&control.environment);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace coordentry

#endif
