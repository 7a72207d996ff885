// Portable: raising, delivering and catching faults.
#include "fault/raise.h"

#include <csetjmp>

#include "fault/processor_faults.h"
#include "base/exception_codes.h"
#include "processor/extended_real.h"

namespace coordentry {
namespace {

// Nothing in a frame changes between its setjmp and the jump to it: what a
// fault brings travels in gLanding, which outlives the jump.
struct TrapFrame {
  std::jmp_buf landing;
  TrapFrame* outer;
};

struct Landing {
  CaughtFault caught;
  bool fromProcessor;
  platform::ProcessorException record;
};

TrapFrame* gInnermost = nullptr;
Landing gLanding;

[[noreturn]] void Land() {
  // A fault with no trap around it, as in the process end after the report
  // or the dialogue, ends the process as a report would.
  if (gInnermost == nullptr) platform::Active().ExitProcess(1);
  // NOLINTNEXTLINE(cert-err52-cpp): a fault must leave signal handlers, where throw may not
  std::longjmp(gInnermost->landing, 1);
}

// A fault that no trap brought: with a debugger attached, hand it the fault
// as a trap at this point, instead of a report.
void TrapUnderADebugger() {
  if (!platform::Active().ShouldReportFault()) __builtin_trap();
}

}  // namespace

void RaiseFault(Exception& fault, const void* address) {
  TrapUnderADebugger();
  gLanding.caught = {&fault, address};
  gLanding.fromProcessor = false;
  Land();
}

void DeliverProcessorFault(const platform::ProcessorException& record) {
  gLanding.record = record;
  gLanding.fromProcessor = true;
  Land();
}

void DeliverFloatingPointOverflow(std::uintptr_t address) {
  TrapUnderADebugger();
  DeliverProcessorFault({exception_codes::kFloatOverflow, address, 0, {}});
}

bool RunTrapped(FunctionRef<void()> body, CaughtFault& caught) {
  // The environment in force now is the one to go back to after a fault.
  const FloatingPointControl control = CurrentFloatingPointControl();
  TrapFrame frame;
  frame.outer = gInnermost;
  gInnermost = &frame;
  if (setjmp(frame.landing) == 0) {  // NOLINT(cert-err52-cpp): the landing of Land's longjmp
    body();
    gInnermost = frame.outer;
    return true;
  }
  gInnermost = frame.outer;
  ResetFloatingPointState(control);
  if (gLanding.fromProcessor) {
    gLanding.caught = {&MakeProcessorFault(gLanding.record),
                       reinterpret_cast<const void*>(gLanding.record.address)};
  }
  caught = gLanding.caught;
  return false;
}

}  // namespace coordentry
