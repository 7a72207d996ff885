// Linux + processor: what Linux's signal context says about a fault on 64-bit
// RISC-V: the registers of the context, and, from the faulting instruction,
// whether it wrote and whether user code may run it. The context holds no
// fault address: the siginfo's tells a fetch.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ucontext.h>

#include "platform/linux/riscv64/instructions.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

// The places of the pc and of the stack pointer (x2) in the saved registers.
constexpr int kPc = 0, kStack = 2;

// The instruction at `address`, of two bytes or four, little-endian; read a
// halfword at a time, as a compressed one may end a page.
std::uint32_t InstructionAt(std::uintptr_t address) {
  std::uint16_t low, high = 0;
  std::memcpy(&low, reinterpret_cast<const void*>(address), sizeof low);
  if (!riscv64::IsCompressed(low)) {
    std::memcpy(&high, reinterpret_cast<const void*>(address + 2), sizeof high);
  }
  return low | (std::uint32_t{high} << 16);
}

}  // namespace

// Every fault, and a breakpoint (ebreak, c.ebreak) alike, stops at the
// instruction itself. The processor has no floating-point trap.
std::uintptr_t decoder::FaultingInstruction(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.__gregs[kPc]);
}

std::uintptr_t decoder::StackPointer(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.__gregs[kStack]);
}

decoder::Access decoder::AccessOf(const FaultSignal& signal) {
  const std::uintptr_t pc = FaultingInstruction(signal);
  if (AccessedAddress(signal) == pc) return Access::Fetch;
  return riscv64::WritesMemory(InstructionAt(pc)) ? Access::Write : Access::Read;
}

std::uintptr_t decoder::AccessedAddress(const FaultSignal& signal) {
  return reinterpret_cast<std::uintptr_t>(signal.info.si_addr);
}

bool decoder::IsPrivilegedInstruction(const FaultSignal& signal) {
  return riscv64::IsPrivileged(InstructionAt(FaultingInstruction(signal)));
}

bool decoder::IsBreakpoint(const FaultSignal& signal) {
  return signal.number == SIGTRAP && signal.info.si_code != TRAP_TRACE;
}

bool decoder::IsCodelessTrap(const FaultSignal&) { return false; }

// Every fault, a trap as well, stops at its instruction.
bool decoder::ResumesAtTheFault(const FaultSignal&) { return true; }

// The supervisor's instructions and registers are undefined to user code:
// SIGILL, told from the others by the encoding.
const bool decoder::kPrivilegedIsUndefined = true;

}  // namespace coordentry::platform
