// Linux + processor: what Linux's signal context says about a fault on 64-bit
// ARM: the registers, the syndrome the kernel saves for a fault, and which
// instructions user code may not run.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ucontext.h>

#include "platform/linux/aarch64/a64_instructions.h"
#include "platform/linux/memory_reading.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

// The instruction at `address`, where it can be read: A64 code is four
// bytes, little-endian.
bool InstructionAt(std::uintptr_t address, std::uint32_t& instruction) {
  return ReadMemory(address, &instruction, sizeof instruction);
}

// Bits `high` down to `low` of a word.
constexpr std::uint32_t Bits(std::uint64_t word, int high, int low) {
  return static_cast<std::uint32_t>((word >> low) & ((std::uint64_t{1} << (high - low + 1)) - 1));
}

// The fault's syndrome (ESR_EL1), from the records that the kernel lays out
// in the context's reserved area; false when there is none, as under qemu's
// user-mode emulation.
bool FindSyndrome(const mcontext_t& machine, std::uint64_t& syndrome) {
  constexpr std::size_t kArea = sizeof machine.__reserved;
  for (std::size_t at = 0; at + sizeof(_aarch64_ctx) <= kArea;) {
    _aarch64_ctx head;
    std::memcpy(&head, machine.__reserved + at, sizeof head);
    if (head.magic == 0 || head.size < sizeof head || head.size > kArea - at) return false;
    if (head.magic == ESR_MAGIC && head.size >= sizeof(esr_context)) {
      esr_context record;
      std::memcpy(&record, machine.__reserved + at, sizeof record);
      syndrome = record.esr;
      return true;
    }
    at += head.size;
  }
  return false;
}

// The access a syndrome names. An instruction abort from user code
// (exception class 0x20) is a fetch; a data abort (0x24) sets WnR (bit 6) for
// a write, and so does a cache maintenance instruction (CM, bit 8), though it
// writes nothing.
decoder::Access SyndromeAccess(std::uint64_t syndrome) {
  const std::uint32_t exceptionClass = Bits(syndrome, 31, 26);
  if (exceptionClass == 0x20) return decoder::Access::Fetch;
  const bool write = exceptionClass == 0x24 && Bits(syndrome, 8, 8) == 0 &&
                     Bits(syndrome, 6, 6) == 1;
  return write ? decoder::Access::Write : decoder::Access::Read;
}

}  // namespace

// In the loads and stores (bit 27 set, bit 25 clear) bit 22 is the load bit,
// but for the forms below.
bool a64::WritesMemory(std::uint32_t instruction) {
  const auto bits = [instruction](int high, int low) { return Bits(instruction, high, low); };
  if (bits(27, 27) != 1 || bits(25, 25) != 0) return false;      // no load or store
  if (bits(29, 27) == 0b011 && bits(24, 24) == 0) return false;  // load literal
  // Compare and swap (CAS, CASP) reads and writes.
  if (bits(29, 24) == 0b001000 && bits(21, 21) == 1 && (bits(23, 23) == 1 || bits(31, 31) == 0)) {
    return true;
  }
  const bool registerForm = bits(29, 27) == 0b111;
  if (registerForm && bits(24, 24) == 0 && bits(21, 21) == 1) {
    // Atomic read-modify-write (LDADD, SWP and kin) writes; LDAPR only loads.
    if (bits(11, 10) == 0b00) return !(bits(15, 15) == 1 && bits(14, 12) == 0b100);
    if (bits(10, 10) == 1) return false;  // LDRAA, LDRAB
  }
  // Of one general register, opc 10 loads with sign extension (or prefetches).
  const bool unscaledRelease = bits(29, 24) == 0b011001 && bits(21, 21) == 0;
  if ((registerForm || unscaledRelease) && bits(26, 26) == 0 && bits(23, 22) == 0b10) {
    return false;
  }
  return bits(22, 22) == 0;
}

// The system instructions (MSR, MRS, SYS and kin: bits 31 to 22 1101010100)
// that fault in user code are those of a higher exception level.
bool a64::IsSystemInstruction(std::uint32_t instruction) {
  return Bits(instruction, 31, 22) == 0b1101010100;
}

// A fault, floating-point ones too where a core traps them at all, and a
// breakpoint (brk) alike, is reported with the pc at the instruction itself,
// where Windows names it too.
std::uintptr_t decoder::FaultingInstruction(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.pc);
}

std::uintptr_t decoder::StackPointer(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.sp);
}

decoder::Access decoder::AccessOf(const FaultSignal& signal) {
  const mcontext_t& machine = signal.context.uc_mcontext;
  std::uint64_t syndrome;
  if (FindSyndrome(machine, syndrome)) return SyndromeAccess(syndrome);
  // No syndrome: the faulting instruction tells, unless it could not even be
  // fetched.
  std::uint32_t instruction;
  if (machine.fault_address == machine.pc || !InstructionAt(machine.pc, instruction)) {
    return Access::Fetch;
  }
  return a64::WritesMemory(instruction) ? Access::Write : Access::Read;
}

bool decoder::IsPrivilegedInstruction(const FaultSignal& signal) {
  std::uint32_t instruction;
  return InstructionAt(FaultingInstruction(signal), instruction) &&
         a64::IsSystemInstruction(instruction);
}

// A system instruction that user code may not run is an undefined one to the
// kernel: it arrives as SIGILL, told from the others by its encoding.
const bool decoder::kPrivilegedIsUndefined = true;

}  // namespace coordentry::platform
