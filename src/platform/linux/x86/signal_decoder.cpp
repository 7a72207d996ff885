// Linux + processor: what Linux's signal context says about a fault on x86
// (32 and 64 bits): the registers and the page-fault error code, and which
// instructions user code may not run.
#include <csignal>
#include <cstdint>
#include <ucontext.h>

#include "platform/linux/memory_reading.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

// The processor stops after a breakpoint instruction (int3, one byte);
// Windows names the instruction itself.
constexpr std::uintptr_t kBreakpointLength = 1;

std::uintptr_t InstructionPointer(const ucontext_t& context) {
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
#else
  return static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_EIP]);
#endif
}

// The instruction that raised a floating-point exception. The x87 reports
// one at its next floating-point instruction; the last instruction pointer
// saved with its state names the one that raised it. Without an x87
// exception pending (the status word's summary bit clear) the fault is an
// SSE one, which the processor reports at the instruction itself.
std::uintptr_t FloatingPointInstruction(const ucontext_t& context) {
  constexpr unsigned kExceptionSummary = 0x80;
  const auto* state = context.uc_mcontext.fpregs;
#if defined(__x86_64__)
  if (state != nullptr && (state->swd & kExceptionSummary) != 0) return state->rip;
#else
  if (state != nullptr && (state->sw & kExceptionSummary) != 0) return state->ipoff;
#endif
  return InstructionPointer(context);
}

// An integer division faults at once, even with an x87 exception pending.
bool IsIntegerFault(const siginfo_t& info) {
  return info.si_code == FPE_INTDIV || info.si_code == FPE_INTOVF;
}

// A general-protection fault names no address; Windows calls it a privileged
// instruction when the instruction is one that user code may not run. An
// instruction that cannot be read is none.
bool IsPrivilegedAt(std::uintptr_t address) {
  unsigned char code[2];
  if (!ReadMemory(address, code, 1)) return false;
  // The opcodes of one instruction share a line.
  // clang-format off
  switch (code[0]) {
    case 0xF4:  // hlt
    case 0xFA:  // cli
    case 0xFB:  // sti
    case 0xE4: case 0xE5: case 0xE6: case 0xE7:  // in, out with an immediate port
    case 0xEC: case 0xED: case 0xEE: case 0xEF:  // in, out through dx
      return true;
    case 0x0F:
      if (!ReadMemory(address + 1, code + 1, 1)) return false;
      switch (code[1]) {
        case 0x01:  // lgdt, lidt, lmsw, invlpg and kin
        case 0x06:  // clts
        case 0x08:  // invd
        case 0x09:  // wbinvd
        case 0x20: case 0x21: case 0x22: case 0x23:  // mov to or from cr, dr
        case 0x30:  // wrmsr
        case 0x32:  // rdmsr
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
  // clang-format on
}

}  // namespace

std::uintptr_t decoder::FaultingInstruction(const FaultSignal& signal) {
  if (IsBreakpoint(signal)) return InstructionPointer(signal.context) - kBreakpointLength;
  if (signal.number == SIGFPE && !IsIntegerFault(signal.info)) {
    return FloatingPointInstruction(signal.context);
  }
  return InstructionPointer(signal.context);
}

std::uintptr_t decoder::StackPointer(const FaultSignal& signal) {
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.gregs[REG_RSP]);
#else
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.gregs[REG_ESP]);
#endif
}

decoder::Access decoder::AccessOf(const FaultSignal& signal) {
  // The page-fault error code: bit 4 for an instruction fetch, where the
  // processor can tell one (no-execute paging), bit 1 for a write.
  const auto error = signal.context.uc_mcontext.gregs[REG_ERR];
  if ((error & 0x10) != 0 || AccessedAddress(signal) == InstructionPointer(signal.context)) {
    return Access::Fetch;
  }
  return (error & 2) != 0 ? Access::Write : Access::Read;
}

bool decoder::IsPrivilegedInstruction(const FaultSignal& signal) {
  return IsPrivilegedAt(InstructionPointer(signal.context));
}

// User code that runs a privileged instruction meets a general-protection
// fault (SIGSEGV), never an undefined-instruction one (SIGILL).
const bool decoder::kPrivilegedIsUndefined = false;

// A breakpoint resumes after int3; every other fault at its instruction.
bool decoder::ResumesAtTheFault(const FaultSignal& signal) { return !IsBreakpoint(signal); }

}  // namespace coordentry::platform
