// Linux + processor: what Linux's signal context says about a fault on 64-bit
// RISC-V: the registers of the context, and, from the faulting instruction,
// whether it wrote and whether user code may run it. The context holds no
// fault address: the siginfo's tells a fetch.
#include <csignal>
#include <cstdint>
#include <ucontext.h>

#include "platform/linux/memory_reading.h"
#include "platform/linux/riscv64/instructions.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

// The places of the pc and of the stack pointer (x2) in the saved registers.
constexpr int kPc = 0, kStack = 2;

// The instruction at `address`, of two bytes or four, little-endian, where it
// can be read; a halfword at a time, as a compressed one may end a page.
bool InstructionAt(std::uintptr_t address, std::uint32_t& instruction) {
  std::uint16_t low, high = 0;
  if (!ReadMemory(address, &low, sizeof low)) return false;
  if (!riscv64::IsCompressed(low) && !ReadMemory(address + 2, &high, sizeof high)) return false;
  instruction = low | (std::uint32_t{high} << 16);
  return true;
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
  std::uint32_t instruction;
  if (AccessedAddress(signal) == pc || !InstructionAt(pc, instruction)) return Access::Fetch;
  return riscv64::WritesMemory(instruction) ? Access::Write : Access::Read;
}

bool decoder::IsPrivilegedInstruction(const FaultSignal& signal) {
  std::uint32_t instruction;
  return InstructionAt(FaultingInstruction(signal), instruction) &&
         riscv64::IsPrivileged(instruction);
}

// The supervisor's instructions and registers are undefined to user code:
// SIGILL, told from the others by the encoding.
const bool decoder::kPrivilegedIsUndefined = true;

}  // namespace coordentry::platform
