// Linux + processor: what Linux's signal context says about a fault on 64-bit
// IBM Z. The program status word saved with the context points past an
// instruction that trapped, so the siginfo's address names it; a failing
// access is nullified, the status word naming its instruction, and the
// siginfo names its page only, so the instruction's operands name the address
// within it. A breakpoint arrives as SIGILL, and a compare-and-trap as SIGFPE
// with the signal code of a process's signal.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ucontext.h>

#include "platform/linux/memory_reading.h"
#include "platform/linux/s390x/instructions.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

constexpr std::uintptr_t kPageBytes = 4096;
// The data exception code (the floating-point control register's third
// byte) of a compare-and-trap.
constexpr unsigned kCompareAndTrap = 0xFF;

constexpr std::uintptr_t PageOf(std::uintptr_t address) { return address & ~(kPageBytes - 1); }

// The instruction at `address`, where it can be read in full: its bytes,
// those past its length zero.
struct Code {
  std::uint8_t bytes[6] = {};
};

bool CodeAt(std::uintptr_t address, Code& code) {
  if (!ReadMemory(address, code.bytes, 2)) return false;
  const std::size_t length = s390x::Length(code.bytes[0]);
  return length == 2 || ReadMemory(address + 2, code.bytes + 2, length - 2);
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
  Code code;
  return CodeAt(at, code) && s390x::Length(code.bytes[0]) == end - at;
}

// A failing access whose instruction lies on the page that failed, or cannot
// be read in full, failed to fetch it.
bool IsFetch(const FaultSignal& signal, Code& code) {
  const std::uintptr_t at = StatusWordAddress(signal);
  return PageOf(at) == PageOf(SignalAddress(signal)) || !CodeAt(at, code);
}

// Of the instruction's operands, the one that reached the page that failed
// (its place, and the first address it reached there), if any: one that
// starts on the page, else one that starts on the page before and runs into
// it.
int OperandOnThePage(const FaultSignal& signal, const Code& code, std::uint64_t& address) {
  const std::uintptr_t at = StatusWordAddress(signal), page = PageOf(SignalAddress(signal));
  const s390x::Operands operands =
      s390x::OperandsOf(code.bytes, at, signal.context.uc_mcontext.gregs);
  for (std::size_t i = 0; i < operands.count; ++i) {
    if (PageOf(operands.address[i]) == page) {
      address = operands.address[i];
      return static_cast<int>(i);
    }
  }
  for (std::size_t i = 0; i < operands.count; ++i) {
    if (PageOf(operands.address[i]) + kPageBytes == page) {
      address = page;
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
  Code code;
  if (IsFetch(signal, code)) return Access::Fetch;
  std::uint64_t address;
  // A storage-to-storage instruction writes its first operand, reads its second.
  const bool write = s390x::WritesFirstOperand(code.bytes) &&
                     OperandOnThePage(signal, code, address) <= 0;
  return write ? Access::Write : Access::Read;
}

// A fetch of an instruction on the page that failed names the instruction
// itself; one that runs into the page, the page.
std::uintptr_t decoder::AccessedAddress(const FaultSignal& signal) {
  Code code;
  if (IsFetch(signal, code)) {
    const std::uintptr_t at = StatusWordAddress(signal);
    return PageOf(at) == PageOf(SignalAddress(signal)) ? at : SignalAddress(signal);
  }
  std::uint64_t address = SignalAddress(signal);
  OperandOnThePage(signal, code, address);
  return static_cast<std::uintptr_t>(address);
}

bool decoder::IsPrivilegedInstruction(const FaultSignal& signal) {
  Code code;
  return CodeAt(FaultingInstruction(signal), code) && s390x::IsPrivileged(code.bytes);
}

// The debuggers' breakpoint, an undefined opcode, reaches an untraced
// process as SIGILL.
bool decoder::IsBreakpoint(const FaultSignal& signal) {
  Code code;
  return signal.number == SIGILL && signal.info.si_code > 0 &&
         CodeAt(SignalAddress(signal), code) && s390x::IsBreakpoint(code.bytes);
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
