// Linux + processor: what Linux's signal context says about a fault on 32-bit
// ARM: the registers of the context, the fault status the kernel saves, and,
// where it saves none (qemu's user-mode emulation), the faulting instruction,
// in the instruction set that the program status register names.
#include <csignal>
#include <cstdint>
#include <ucontext.h>

#include "platform/linux/arm/instructions.h"
#include "platform/linux/memory_reading.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

// The program status register's Thumb bit; the fault status's write bit.
constexpr unsigned long kThumb = 1ul << 5;
constexpr unsigned long kFaultStatusWrite = 1ul << 11;

bool InThumb(const FaultSignal& signal) {
  return (signal.context.uc_mcontext.arm_cpsr & kThumb) != 0;
}

// The instruction at the pc, where it can be read: an ARM word, or a Thumb
// instruction's first halfword and its second where it has one (else 0),
// read a halfword at a time, as a narrow one may end a page.
struct Instruction {
  std::uint32_t first = 0, second = 0;
};

bool InstructionAt(const FaultSignal& signal, Instruction& instruction) {
  const std::uintptr_t pc = decoder::FaultingInstruction(signal);
  if (!InThumb(signal)) return ReadMemory(pc, &instruction.first, sizeof(std::uint32_t));
  std::uint16_t first, second = 0;
  if (!ReadMemory(pc, &first, sizeof first)) return false;
  if (arm::IsWideThumb(first) && !ReadMemory(pc + 2, &second, sizeof second)) return false;
  instruction = {first, second};
  return true;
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

// An instruction that cannot be read in full is one whose fetch failed (a
// wide Thumb one may run into an unmapped page).
decoder::Access decoder::AccessOf(const FaultSignal& signal) {
  Instruction instruction;
  if (AccessedAddress(signal) == FaultingInstruction(signal) ||
      !InstructionAt(signal, instruction)) {
    return Access::Fetch;
  }
  const unsigned long status = signal.context.uc_mcontext.error_code;
  bool write = (status & kFaultStatusWrite) != 0;
  if (status == 0) {
    write = InThumb(signal) ? arm::ThumbWritesMemory(instruction.first, instruction.second)
                            : arm::ArmWritesMemory(instruction.first);
  }
  return write ? Access::Write : Access::Read;
}

bool decoder::IsPrivilegedInstruction(const FaultSignal& signal) {
  Instruction instruction;
  if (!InstructionAt(signal, instruction)) return false;
  return InThumb(signal) ? arm::ThumbIsPrivileged(instruction.first, instruction.second)
                         : arm::ArmIsPrivileged(instruction.first);
}

// The system coprocessors are undefined to user code: SIGILL, told from the
// others by the encoding.
const bool decoder::kPrivilegedIsUndefined = true;

}  // namespace coordentry::platform
