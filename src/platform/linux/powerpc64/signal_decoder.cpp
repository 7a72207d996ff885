// Linux + processor: what Linux's signal context says about a fault on 64-bit
// POWER: the registers of the context, the data storage interrupt's status
// (DSISR) where the kernel saves one, else the faulting instruction.
#include <csignal>
#include <cstdint>
#include <ucontext.h>

#include "platform/linux/memory_reading.h"
#include "platform/linux/powerpc64/instructions.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

// The saved registers' places (the kernel's PT_NIP, PT_R1, PT_TRAP,
// PT_DSISR), the interrupt of a data access that failed (its vector, the
// low bits being the kernel's flags), and DSISR's bit for a store.
constexpr int kNextInstruction = 32, kStack = 1, kTrap = 40, kStorageStatus = 42;
constexpr std::uint64_t kDataStorageInterrupt = 0x300, kTrapFlags = 0xF;
constexpr std::uint64_t kStorageStatusStore = 0x02000000;

// The instruction word at `address`, where it can be read.
bool InstructionAt(std::uintptr_t address, std::uint32_t& word) {
  return ReadMemory(address, &word, sizeof word);
}

std::uintptr_t SignalAddress(const FaultSignal& signal) {
  return reinterpret_cast<std::uintptr_t>(signal.info.si_addr);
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
  // A fetch: the kernel names the instruction itself; qemu's user-mode
  // emulation names none, and the instruction's page tells, unmapped or
  // holding no code.
  std::uint32_t word;
  if (SignalAddress(signal) == pc || !InstructionAt(pc, word) || !MayExecute(pc)) {
    return Access::Fetch;
  }
  // DSISR holds the status of a data storage interrupt only. Elsewhere, and
  // under qemu's user-mode emulation, which saves no interrupt and leaves
  // those places as they were, the instruction tells.
  const auto& registers = signal.context.uc_mcontext.gp_regs;
  const bool write = (registers[kTrap] & ~kTrapFlags) == kDataStorageInterrupt
                         ? (registers[kStorageStatus] & kStorageStatusStore) != 0
                         : powerpc64::WritesMemory(word);
  return write ? Access::Write : Access::Read;
}

// A fetch accessed the instruction itself; qemu's user-mode emulation names
// no address for it.
std::uintptr_t decoder::AccessedAddress(const FaultSignal& signal) {
  if (AccessOf(signal) == Access::Fetch) return FaultingInstruction(signal);
  return SignalAddress(signal);
}

// A privileged instruction has a signal code of its own.
bool decoder::IsPrivilegedInstruction(const FaultSignal&) { return false; }

const bool decoder::kPrivilegedIsUndefined = false;

}  // namespace coordentry::platform
