#include "fault/raise.h"

#include <csetjmp>

#include "console/extended_real.h"
#include "fault/processor_faults.h"

namespace coordentry {
namespace {

struct TrapFrame {
  std::jmp_buf landing;
  TrapFrame* outer;
  CaughtFault caught;
  bool fromProcessor;
  platform::ProcessorException record;
};

TrapFrame* gInnermost = nullptr;

[[noreturn]] void Land(TrapFrame& frame) { std::longjmp(frame.landing, 1); }

}  // namespace

void RaiseFault(Exception& fault, const void* address) {
  if (!platform::Active().LastChanceFilter()) {
    // A debugger is attached: hand it the fault as a trap at this point,
    // instead of a report.
    __builtin_trap();
  }
  TrapFrame& frame = *gInnermost;
  frame.caught = {&fault, address};
  frame.fromProcessor = false;
  Land(frame);
}

void DeliverProcessorFault(const platform::ProcessorException& record) {
  TrapFrame& frame = *gInnermost;
  frame.record = record;
  frame.fromProcessor = true;
  Land(frame);
}

bool RunTrapped(void (*body)(void*), void* context, CaughtFault& caught) {
  // The environment in force now is the one to go back to after a fault.
  const FloatingPointControl control = CurrentFloatingPointControl();
  TrapFrame frame;
  frame.outer = gInnermost;
  gInnermost = &frame;
  if (setjmp(frame.landing) == 0) {
    body(context);
    gInnermost = frame.outer;
    return true;
  }
  gInnermost = frame.outer;
  ResetFloatingPointState(control);
  if (frame.fromProcessor) {
    frame.caught = {&MakeProcessorFault(frame.record),
                    reinterpret_cast<const void*>(frame.record.address)};
  }
  caught = frame.caught;
  return false;
}

}  // namespace coordentry
