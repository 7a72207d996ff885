// Linux: processor faults, a signal and its context translated into the
// exception record that Windows would give for it, so that the rest of the
// program knows one kind of record only; what differs between processors is
// asked of the processor's decoder (signal_decoder.h).
#include <csignal>
#include <unistd.h>

#include "base/exception_codes.h"
#include "platform/linux/signal_decoder.h"
#include "platform/linux/signal_source.h"
#include "platform/posix/kernel.h"

namespace coordentry::platform {
namespace {

namespace codes = exception_codes;

// A stack overflow is a fault this close to the stack pointer.
constexpr std::uintptr_t kStackReach = std::uintptr_t{64} * 1024;

std::uint32_t FloatingPointCode(int signalCode) {
  switch (signalCode) {
    case FPE_INTDIV: return codes::kIntegerDivideByZero;
    case FPE_INTOVF: return codes::kIntegerOverflow;
    case FPE_FLTDIV: return codes::kFloatDivideByZero;
    case FPE_FLTOVF: return codes::kFloatOverflow;
    case FPE_FLTUND: return codes::kFloatUnderflow;
    case FPE_FLTRES: return codes::kFloatInexactResult;
    case FPE_FLTSUB: return codes::kArrayBoundsExceeded;
    default: return codes::kFloatInvalidOperation;  // FPE_FLTINV, and the x87 stack fault
  }
}

// The record of a fault with `code` at the faulting instruction.
ProcessorException At(const FaultSignal& signal, std::uint32_t code) {
  return {code, decoder::FaultingInstruction(signal), 0, {0, 0}};
}

// SIGFPE: an arithmetic fault, integer or floating-point.
ProcessorException ArithmeticFault(const FaultSignal& signal) {
  return At(signal, FloatingPointCode(signal.info.si_code));
}

// SIGILL: an instruction the processor does not know, or one it may not run
// for user code.
ProcessorException IllegalInstruction(const FaultSignal& signal) {
  const int code = signal.info.si_code;
  const bool privileged =
      code == ILL_PRVOPC || code == ILL_PRVREG ||
      (decoder::kPrivilegedIsUndefined && decoder::IsPrivilegedInstruction(signal));
  return At(signal, privileged ? codes::kPrivilegedInstruction : codes::kIllegalInstruction);
}

// SIGTRAP that is no breakpoint: the trap after a single step.
ProcessorException SingleStep(const FaultSignal& signal) { return At(signal, codes::kSingleStep); }

bool NearStack(std::uintptr_t accessed, std::uintptr_t stack) {
  return accessed + kStackReach >= stack && accessed <= stack + kStackReach;
}

// Windows names a read 0, a write 1 and the fetch of an instruction 8.
std::uintptr_t AccessParameter(decoder::Access access) {
  switch (access) {
    case decoder::Access::Write: return 1;
    case decoder::Access::Fetch: return 8;
    default: return 0;
  }
}

// SIGSEGV, SIGBUS: an access that failed; or, where the kernel names no
// address, a protection fault, which may be a privileged instruction. A
// fetch is never a stack overflow, even of code on the stack.
ProcessorException MemoryFault(const FaultSignal& signal) {
  std::uintptr_t accessed = decoder::AccessedAddress(signal);
  const decoder::Access access = decoder::AccessOf(signal);
  if (signal.info.si_code == SI_KERNEL) {
    if (decoder::IsPrivilegedInstruction(signal)) {
      return At(signal, codes::kPrivilegedInstruction);
    }
    accessed = ~std::uintptr_t{0};  // no address to name
  } else if (signal.number == SIGSEGV && access != decoder::Access::Fetch &&
             NearStack(accessed, decoder::StackPointer(signal))) {
    return At(signal, codes::kStackOverflow);
  }
  ProcessorException record = At(signal, codes::kAccessViolation);
  record.parameterCount = 2;
  record.parameters[0] = AccessParameter(access);
  record.parameters[1] = accessed;
  return record;
}

// A signal the program sent itself: the runtime's stand-in for a fault the
// processor does not trap (the divide helper of 32-bit ARM raises SIGFPE for
// an integer division by zero). An access so raised names no address.
ProcessorException RaisedFault(const FaultSignal& signal) {
  switch (signal.number) {
    case SIGFPE: return At(signal, codes::kIntegerDivideByZero);
    case SIGILL: return At(signal, codes::kIllegalInstruction);
    case SIGTRAP: return At(signal, codes::kBreakpoint);
    default: {
      ProcessorException record = At(signal, codes::kAccessViolation);
      record.parameterCount = 2;
      record.parameters[1] = ~std::uintptr_t{0};
      return record;
    }
  }
}

SignalSource SenderOf(const FaultSignal& signal) { return SourceOf(signal.info, getpid()); }

}  // namespace

// Another process's signal takes its default action; the program's own, and
// a trap that arrives with the code of a process's signal, are its faults.
bool kernel::SentByAProcess(const FaultSignal& signal) {
  return SenderOf(signal) == SignalSource::kAnotherProcess && !decoder::IsCodelessTrap(signal);
}

bool kernel::MeetsTheFaultAgain(const FaultSignal& signal) {
  const bool raised = SenderOf(signal) == SignalSource::kProgram &&
                      !decoder::IsCodelessTrap(signal);
  return !raised && decoder::ResumesAtTheFault(signal);
}

ProcessorException kernel::TranslateFault(const FaultSignal& signal) {
  // The compiler's trap, as an undefined instruction is on other processors.
  if (decoder::IsCodelessTrap(signal)) return At(signal, codes::kIllegalInstruction);
  if (SenderOf(signal) == SignalSource::kProgram) return RaisedFault(signal);
  if (signal.number == SIGTRAP || signal.number == SIGFPE) {
    if (const std::uint32_t code = decoder::TrapException(signal); code != 0) {
      return At(signal, code);
    }
  }
  if (decoder::IsBreakpoint(signal)) return At(signal, codes::kBreakpoint);
  switch (signal.number) {
    case SIGFPE: return ArithmeticFault(signal);
    case SIGILL: return IllegalInstruction(signal);
    case SIGTRAP: return SingleStep(signal);
    default: return MemoryFault(signal);
  }
}

std::uintptr_t kernel::InterruptedStackPointer(const FaultSignal& signal) {
  return decoder::StackPointer(signal);
}

// The common answers of signal_decoder.h, weak so that a processor's folder
// may replace each with its own.
[[gnu::weak]] std::uintptr_t decoder::AccessedAddress(const FaultSignal& signal) {
  return reinterpret_cast<std::uintptr_t>(signal.info.si_addr);
}

[[gnu::weak]] bool decoder::IsBreakpoint(const FaultSignal& signal) {
  return signal.number == SIGTRAP && signal.info.si_code != TRAP_TRACE;
}

[[gnu::weak]] bool decoder::IsCodelessTrap(const FaultSignal&) { return false; }

[[gnu::weak]] bool decoder::ResumesAtTheFault(const FaultSignal&) { return true; }

[[gnu::weak]] std::uint32_t decoder::TrapException(const FaultSignal&) { return 0; }

}  // namespace coordentry::platform
