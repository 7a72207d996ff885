// Portable: the floating-point environment through <cfenv>, compiled where
// the x87 does not serve. The conversion and the store compute in software
// and signal their own overflows, so no trap is asked of the processor: round
// to nearest is all the run needs of it.
#include "processor/extended_real.h"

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
