// Linux + processor: what a MIPS64 instruction word (release 2, as Debian's
// mips64el runs) says about a fault: whether a branch's delay slot follows
// it, whether it writes memory, whether user code may run it, and the code a
// trap carries. Written over plain words so that any machine can test it.
#pragma once

#include <cstdint>

namespace coordentry::platform::mips64 {

// Bits `high` down to `low` of a word.
constexpr std::uint32_t Bits(std::uint32_t word, int high, int low) {
  return (word >> low) & ((std::uint32_t{1} << (high - low + 1)) - 1);
}

constexpr std::uint32_t Opcode(std::uint32_t instruction) { return Bits(instruction, 31, 26); }
constexpr std::uint32_t Function(std::uint32_t instruction) { return Bits(instruction, 5, 0); }

constexpr std::uint32_t kSpecial = 0, kRegisterImmediate = 1, kCop0 = 16, kCop1 = 17, kCop2 = 18,
                        kCop1x = 19, kCache = 47;

// The jumps and branches, whose next instruction, in the delay slot, runs
// before the branch is taken: a fault there names the branch in the context.
constexpr bool HasDelaySlot(std::uint32_t instruction) {
  switch (Opcode(instruction)) {
    case kSpecial: return Function(instruction) == 8 || Function(instruction) == 9;  // jr, jalr
    case kRegisterImmediate: {
      // bltz, bgez, bltzl, bgezl and the same that link.
      const std::uint32_t rt = Bits(instruction, 20, 16);
      return rt <= 3 || (rt >= 16 && rt <= 19);
    }
    case 2:
    case 3:  // j, jal
    case 4:
    case 5:
    case 6:
    case 7:  // beq, bne, blez, bgtz
    case 20:
    case 21:
    case 22:
    case 23:  // the same, likely
    case 29:  // jalx
      return true;
    case kCop1:
    case kCop2: {
      // bc1f, bc1t and kin (bc1any2, bc1any4), bc2f, bc2t.
      const std::uint32_t rs = Bits(instruction, 25, 21);
      return rs == 8 || (Opcode(instruction) == kCop1 && (rs == 9 || rs == 10));
    }
    default: return false;
  }
}

// The stores, conditional ones and those of the coprocessors among them.
constexpr bool WritesMemory(std::uint32_t instruction) {
  switch (Opcode(instruction)) {
    case 40:
    case 41:
    case 42:
    case 43:  // sb, sh, swl, sw
    case 44:
    case 45:
    case 46:  // sdl, sdr, swr
    case 56:
    case 57:
    case 58:  // sc, swc1, swc2
    case 60:
    case 61:
    case 62:
    case 63:  // scd, sdc1, sdc2, sd
      return true;
    case kCop1x: {
      // swxc1, sdxc1, suxc1 (the indexed stores); their loads are 0, 1, 5.
      const std::uint32_t function = Function(instruction);
      return function == 8 || function == 9 || function == 13;
    }
    default: return false;
  }
}

// What user code may not run: the system coprocessor's instructions (mfc0,
// mtc0, eret, di, tlbwi and kin) and cache.
constexpr bool IsPrivileged(std::uint32_t instruction) {
  return Opcode(instruction) == kCop0 || Opcode(instruction) == kCache;
}

// The code of a trap on a condition by registers (teq, tne, tge and kin: bits
// 15 to 6) or of a break (bits 25 to 6, its two halves read in either order as
// the kernel does), by which the ABI marks a trap's cause; -1 for any other
// instruction, a trap by an immediate (teqi and kin, which carry none) among
// them.
constexpr long TrapCode(std::uint32_t instruction) {
  if (Opcode(instruction) != kSpecial) return -1;
  const std::uint32_t function = Function(instruction);
  if (function >= 0x30 && function <= 0x36 && function != 0x35) return Bits(instruction, 15, 6);
  if (function != 0x0d) return -1;  // break
  std::uint32_t code = Bits(instruction, 25, 6);
  if (code >= (1u << 10)) code = (Bits(code, 9, 0) << 10) | (code >> 10);
  return code;
}

// The codes of the ABI's checks: a division by zero, an overflow.
constexpr long kDivideByZeroCode = 7, kOverflowCode = 6;

}  // namespace coordentry::platform::mips64
