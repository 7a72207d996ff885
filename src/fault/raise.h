// Portable: raising a fault and catching it at the top. A raised fault leaves
// the code that raised it at once: nothing between the raise and the catch
// runs on, and the dialogue has no clean-up of its own to run.
#pragma once

#include "fault/fault_kinds.h"
#include "base/function_ref.h"
#include "platform/platform.h"

namespace coordentry {

struct CaughtFault {
  Exception* fault = nullptr;
  const void* address = nullptr;  // the fault address
};

// Raises `fault` with its fault address. Does not return.
[[noreturn]] void RaiseFault(Exception& fault, const void* address);

// Runs `body`. True when it returns; false when a fault left it, with
// `caught` filled in and the floating-point state reset to what it was when
// the call began. Processor faults arrive here too, made into faults by the
// table of operating-system exceptions.
bool RunTrapped(FunctionRef<void()> body, CaughtFault& caught);

// Where the platform delivers a processor fault. Does not return.
[[noreturn]] void DeliverProcessorFault(const platform::ProcessorException& record);

// Where the software arithmetic delivers an overflow at `address`: the
// processor fault of a floating-point overflow there. Does not return.
[[noreturn]] void DeliverFloatingPointOverflow(std::uintptr_t address);

}  // namespace coordentry
