// Linux: what a processor's folder (linux/<processor>/) tells about a fault
// signal, for the kernel's translation (linux/fault_translation.cpp), in
// Linux's ucontext_t for the processor. Each decoder takes the facts from
// wherever its processor puts them: the saved registers of the context, the
// kernel's fault record beside them, or the signal's siginfo. Those marked
// "common" have an answer in the translation that most processors share: a
// folder defines them only where its processor differs, and its definition
// takes the common one's place at link time.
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

// A memory fault's access: a read or a write of data, or the fetch of an
// instruction (whose address the decoder must not read).
enum class Access { Read, Write, Fetch };
Access AccessOf(const FaultSignal& signal);

// The address a memory fault accessed. Common: the siginfo's.
std::uintptr_t AccessedAddress(const FaultSignal& signal);

// The faulting instruction is one that user code may not run.
bool IsPrivilegedInstruction(const FaultSignal& signal);

// The signal is the processor's breakpoint instruction (a SIGTRAP on most
// processors, a SIGILL on some), not a single step or another fault. Common:
// a SIGTRAP that is no single step.
bool IsBreakpoint(const FaultSignal& signal);

// The signal is a trap instruction that the kernel sends with the signal
// code of a process's signal (0), as IBM Z's compare-and-trap arrives.
// Common: none is.
bool IsCodelessTrap(const FaultSignal& signal);

// The context resumes at the faulting instruction, so that it runs again
// once the handler returns, rather than after it. Common: every fault does.
bool ResumesAtTheFault(const FaultSignal& signal);

// The exception code that the trap instruction at the faulting instruction
// stands for by the processor's own convention, where it has one (MIPS's
// divide check, a trap with the code 7, is a division by zero), else 0: the
// translation then goes by the signal. Common: no trap has one.
std::uint32_t TrapException(const FaultSignal& signal);

// A privileged instruction arrives as an undefined one (SIGILL), told from
// the others by its encoding, rather than as a protection fault (SIGSEGV).
extern const bool kPrivilegedIsUndefined;

}  // namespace coordentry::platform::decoder
