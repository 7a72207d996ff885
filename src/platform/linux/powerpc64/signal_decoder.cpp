// Linux + processor: what Linux's signal context says about a fault on 64-bit
// POWER: the registers of the context, the data storage interrupt's status
// (DSISR) where the kernel saves one, else the faulting instruction.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ucontext.h>

#include "platform/linux/powerpc64/instructions.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

// The saved registers' places (the kernel's PT_NIP, PT_R1, PT_DSISR), and
// DSISR's bit for a store.
constexpr int kNextInstruction = 32, kStack = 1, kStorageStatus = 42;
constexpr std::uint64_t kStorageStatusStore = 0x02000000;

std::uint32_t InstructionAt(std::uintptr_t address) {
  std::uint32_t word;
  std::memcpy(&word, reinterpret_cast<const void*>(address), sizeof word);
  return word;
}

}  // namespace

// Every fault, and a breakpoint (trap) alike, stops at the instruction
// itself; so does a floating-point one, where one is enabled.
std::uintptr_t decoder::FaultingInstruction(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.gp_regs[kNextInstruction]);
}

std::uintptr_t decoder::StackPointer(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.gp_regs[kStack]);
}

decoder::Access decoder::AccessOf(const FaultSignal& signal) {
  const std::uintptr_t pc = FaultingInstruction(signal);
  if (AccessedAddress(signal) == pc) return Access::Fetch;
  const std::uint64_t status = signal.context.uc_mcontext.gp_regs[kStorageStatus];
  // No status, as under qemu's user-mode emulation: the instruction tells.
  const bool write = status != 0 ? (status & kStorageStatusStore) != 0
                                 : powerpc64::WritesMemory(InstructionAt(pc));
  return write ? Access::Write : Access::Read;
}

std::uintptr_t decoder::AccessedAddress(const FaultSignal& signal) {
  return reinterpret_cast<std::uintptr_t>(signal.info.si_addr);
}

// A privileged instruction has a signal code of its own.
bool decoder::IsPrivilegedInstruction(const FaultSignal&) { return false; }

bool decoder::IsBreakpoint(const FaultSignal& signal) {
  return signal.number == SIGTRAP && signal.info.si_code != TRAP_TRACE;
}

bool decoder::IsCodelessTrap(const FaultSignal&) { return false; }

// Every fault, a trap as well, stops at its instruction.
bool decoder::ResumesAtTheFault(const FaultSignal&) { return true; }

const bool decoder::kPrivilegedIsUndefined = false;

}  // namespace coordentry::platform
