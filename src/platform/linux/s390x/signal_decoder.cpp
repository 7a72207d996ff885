// Linux + processor: what Linux's signal context says about a fault on 64-bit
// IBM Z. The program status word saved with the context points past an
// instruction that trapped, so the siginfo's address names it; a failing
// access is nullified, the status word naming its instruction, and the
// siginfo names its page only, so the instruction's operands name the address
// within it. A breakpoint arrives as SIGILL, and a compare-and-trap as SIGFPE
// with the signal code of a process's signal.
#include <csignal>
#include <cstdint>
#include <ucontext.h>

#include "platform/linux/s390x/instructions.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

constexpr std::uintptr_t kPageBytes = 4096;
// The data exception code (the floating-point control register's third
// byte) of a compare-and-trap.
constexpr unsigned kCompareAndTrap = 0xFF;

const std::uint8_t* CodeAt(std::uintptr_t address) {
  return reinterpret_cast<const std::uint8_t*>(address);
}

std::uintptr_t StatusWordAddress(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.psw.addr);
}

std::uintptr_t SignalAddress(const FaultSignal& signal) {
  return reinterpret_cast<std::uintptr_t>(signal.info.si_addr);
}

// Whether the siginfo names an instruction that ends where the status word
// points: the one that trapped.
bool NamesTheTrappedInstruction(const FaultSignal& signal) {
  const std::uintptr_t end = StatusWordAddress(signal), at = SignalAddress(signal);
  if (at >= end || end - at > 6 || (end - at) % 2 != 0) return false;
  return s390x::Length(*CodeAt(at)) == end - at;
}

// Of the instruction's operands, the one on the page that failed (its place
// and address), if any.
int OperandOnThePage(const FaultSignal& signal, std::uint64_t& address) {
  const std::uintptr_t at = StatusWordAddress(signal);
  const s390x::Operands operands =
      s390x::OperandsOf(CodeAt(at), at, signal.context.uc_mcontext.gregs);
  for (std::size_t i = 0; i < operands.count; ++i) {
    if ((operands.address[i] & ~std::uint64_t{kPageBytes - 1}) == SignalAddress(signal)) {
      address = operands.address[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

// A trap names the instruction by the siginfo; a failing access, and a
// signal a process sent, stop at the status word's address.
std::uintptr_t decoder::FaultingInstruction(const FaultSignal& signal) {
  const bool access = signal.number == SIGSEGV || signal.number == SIGBUS;
  const bool sent = signal.info.si_code <= 0 && !IsCodelessTrap(signal);
  return access || sent ? StatusWordAddress(signal) : SignalAddress(signal);
}

std::uintptr_t decoder::StackPointer(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.gregs[15]);
}

decoder::Access decoder::AccessOf(const FaultSignal& signal) {
  const std::uintptr_t at = StatusWordAddress(signal);
  if (at == SignalAddress(signal)) return Access::Fetch;
  std::uint64_t address;
  // A storage-to-storage instruction writes its first operand, reads its second.
  const bool write = s390x::WritesFirstOperand(CodeAt(at)) &&
                     OperandOnThePage(signal, address) <= 0;
  return write ? Access::Write : Access::Read;
}

std::uintptr_t decoder::AccessedAddress(const FaultSignal& signal) {
  std::uint64_t address = SignalAddress(signal);
  OperandOnThePage(signal, address);
  return static_cast<std::uintptr_t>(address);
}

bool decoder::IsPrivilegedInstruction(const FaultSignal& signal) {
  return s390x::IsPrivileged(CodeAt(FaultingInstruction(signal)));
}

// The debuggers' breakpoint, an undefined opcode, reaches an untraced
// process as SIGILL.
bool decoder::IsBreakpoint(const FaultSignal& signal) {
  return signal.number == SIGILL && signal.info.si_code > 0 &&
         s390x::IsBreakpoint(CodeAt(SignalAddress(signal)));
}

// A compare-and-trap: SIGFPE with the signal code 0 that a process's signal
// has, told by its data exception code and by the instruction the siginfo names.
bool decoder::IsCodelessTrap(const FaultSignal& signal) {
  return signal.number == SIGFPE && signal.info.si_code == 0 &&
         ((signal.context.uc_mcontext.fpregs.fpc >> 8) & 0xFF) == kCompareAndTrap &&
         NamesTheTrappedInstruction(signal);
}

// A failing access is nullified; a trap's status word points past it.
bool decoder::ResumesAtTheFault(const FaultSignal& signal) {
  return signal.number == SIGSEGV || signal.number == SIGBUS;
}

// The kernel gives a privileged operation a signal code of its own; qemu's
// user-mode emulation does not, and the encoding tells.
const bool decoder::kPrivilegedIsUndefined = true;

}  // namespace coordentry::platform
