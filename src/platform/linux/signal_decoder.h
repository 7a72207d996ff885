// Linux: what a processor's folder (linux/<processor>/) tells about a fault
// signal, for the kernel's translation (linux/fault_translation.cpp). Each
// decoder takes the facts from wherever its processor puts them, in Linux's
// ucontext_t for the processor: the saved registers of the context, the
// kernel's fault record beside them, or the signal's siginfo.
#pragma once

#include <cstdint>

#include "platform/posix/kernel.h"

namespace coordentry::platform::decoder {

// The instruction that the fault names: for a floating-point fault the one
// that raised it, for a breakpoint the trap instruction itself, otherwise the
// one that faulted.
std::uintptr_t FaultingInstruction(const FaultSignal& signal);

// The stack pointer of the interrupted thread.
std::uintptr_t StackPointer(const FaultSignal& signal);

// A memory fault's access: of data, or the fetch of an instruction where the
// processor tells one (elsewhere a fetch passes for a read).
enum class Access { Read, Write, Fetch };
Access AccessOf(const FaultSignal& signal);

// The address a memory fault accessed.
std::uintptr_t AccessedAddress(const FaultSignal& signal);

// The faulting instruction is one that user code may not run.
bool IsPrivilegedInstruction(const FaultSignal& signal);

// The signal is the processor's breakpoint instruction (a SIGTRAP on most
// processors, a SIGILL on some), not a single step or another fault.
bool IsBreakpoint(const FaultSignal& signal);

// The signal is a trap instruction that the kernel sends with the signal
// code of a process's signal (0), as IBM Z's compare-and-trap arrives.
bool IsCodelessTrap(const FaultSignal& signal);

// The context resumes at the faulting instruction, so that it runs again
// once the handler returns, rather than after it.
bool ResumesAtTheFault(const FaultSignal& signal);

// A privileged instruction arrives as an undefined one (SIGILL), told from
// the others by its encoding, rather than as a protection fault (SIGSEGV).
extern const bool kPrivilegedIsUndefined;

}  // namespace coordentry::platform::decoder
