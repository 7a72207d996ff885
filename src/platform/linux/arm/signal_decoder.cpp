// Linux + processor: what Linux's signal context says about a fault on 32-bit
// ARM: the registers of the context, the fault status the kernel saves, and,
// where it saves none (qemu's user-mode emulation), the faulting instruction,
// in the instruction set that the program status register names.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ucontext.h>

#include "platform/linux/arm/instructions.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

// The program status register's Thumb bit; the fault status's write bit.
constexpr unsigned long kThumb = 1ul << 5;
constexpr unsigned long kFaultStatusWrite = 1ul << 11;

std::uint32_t HalfwordAt(std::uintptr_t address) {
  std::uint16_t halfword;
  std::memcpy(&halfword, reinterpret_cast<const void*>(address), sizeof halfword);
  return halfword;
}

std::uint32_t WordAt(std::uintptr_t address) {
  std::uint32_t word;
  std::memcpy(&word, reinterpret_cast<const void*>(address), sizeof word);
  return word;
}

bool InThumb(const FaultSignal& signal) {
  return (signal.context.uc_mcontext.arm_cpsr & kThumb) != 0;
}

// The instruction at the pc: an ARM word, or a Thumb instruction's first
// halfword and its second where it has one (else 0).
struct Instruction {
  std::uint32_t first, second;
};

Instruction InstructionAt(const FaultSignal& signal) {
  const std::uintptr_t pc = decoder::FaultingInstruction(signal);
  if (!InThumb(signal)) return {WordAt(pc), 0};
  const std::uint32_t first = HalfwordAt(pc);
  return {first, arm::IsWideThumb(first) ? HalfwordAt(pc + 2) : 0};
}

}  // namespace

// Every fault, and a breakpoint (bkpt) alike, stops at the instruction
// itself. The processors of Debian's armhf have no floating-point trap.
std::uintptr_t decoder::FaultingInstruction(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.arm_pc);
}

std::uintptr_t decoder::StackPointer(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.arm_sp);
}

decoder::Access decoder::AccessOf(const FaultSignal& signal) {
  if (AccessedAddress(signal) == FaultingInstruction(signal)) return Access::Fetch;
  const unsigned long status = signal.context.uc_mcontext.error_code;
  bool write = (status & kFaultStatusWrite) != 0;
  if (status == 0) {
    const Instruction instruction = InstructionAt(signal);
    write = InThumb(signal) ? arm::ThumbWritesMemory(instruction.first, instruction.second)
                            : arm::ArmWritesMemory(instruction.first);
  }
  return write ? Access::Write : Access::Read;
}

std::uintptr_t decoder::AccessedAddress(const FaultSignal& signal) {
  return reinterpret_cast<std::uintptr_t>(signal.info.si_addr);
}

bool decoder::IsPrivilegedInstruction(const FaultSignal& signal) {
  const Instruction instruction = InstructionAt(signal);
  return InThumb(signal) ? arm::ThumbIsPrivileged(instruction.first, instruction.second)
                         : arm::ArmIsPrivileged(instruction.first);
}

bool decoder::IsBreakpoint(const FaultSignal& signal) {
  return signal.number == SIGTRAP && signal.info.si_code != TRAP_TRACE;
}

bool decoder::IsCodelessTrap(const FaultSignal&) { return false; }

// Every fault, a trap as well, stops at its instruction.
bool decoder::ResumesAtTheFault(const FaultSignal&) { return true; }

// The system coprocessors are undefined to user code: SIGILL, told from the
// others by the encoding.
const bool decoder::kPrivilegedIsUndefined = true;

}  // namespace coordentry::platform
