// POSIX: what the generic POSIX code asks of the kernel's folder about a
// signal of the fault traps (posix/fault_signals.cpp), in POSIX's signal
// record and context: whether the processor raised it at all, whether a
// debugger should see it, what exception it stands for, and where the
// interrupted code's stack was. Each kernel's folder defines these (Linux:
// linux/).
#pragma once

#include <csignal>
#include <cstdint>
#include <ucontext.h>

#include "platform/platform.h"

namespace coordentry::platform {

// A fault signal as its handler receives it: the number, the record the
// kernel filled in, and the interrupted thread's context.
struct FaultSignal {
  int number;
  const siginfo_t& info;
  const ucontext_t& context;
};

namespace kernel {

// Sent by a process (kill, raise, sigqueue), not met by the processor.
bool SentByAProcess(const FaultSignal& signal);

// The handler's return meets the fault again, its instruction running once
// more: not so for a signal the program raised itself (a stand-in for a
// fault the processor does not trap), nor for a trap the processor passed.
bool MeetsTheFaultAgain(const FaultSignal& signal);

// A debugger, or another tracer, is attached and should see the fault itself.
bool DebuggerAttached();

// The exception record that Windows would give for the fault.
ProcessorException TranslateFault(const FaultSignal& signal);

// The stack pointer of the interrupted code.
std::uintptr_t InterruptedStackPointer(const FaultSignal& signal);

}  // namespace kernel
}  // namespace coordentry::platform
