// Linux + processor: what a 64-bit RISC-V instruction word says about a
// fault: how long it is, whether it writes memory, and whether user code may
// run it. Written over plain words so that any machine can test it.
#pragma once

#include <cstdint>

namespace coordentry::platform::riscv64 {

// Bits `high` down to `low` of a word.
constexpr std::uint32_t Bits(std::uint32_t word, int high, int low) {
  return (word >> low) & ((std::uint32_t{1} << (high - low + 1)) - 1);
}

// A compressed instruction (two bytes) has anything but 11 in its low bits.
constexpr bool IsCompressed(std::uint32_t instruction) { return Bits(instruction, 1, 0) != 0b11; }

// The stores, of either length, and the atomic operations but a reserving load.
constexpr bool WritesMemory(std::uint32_t instruction) {
  if (IsCompressed(instruction)) {
    // Quadrants 0 and 2: funct3 101, 110, 111 store (C.FSD, C.SW, C.SD and
    // their stack-relative forms); 001 to 011 load.
    const std::uint32_t quadrant = Bits(instruction, 1, 0);
    return (quadrant == 0b00 || quadrant == 0b10) && Bits(instruction, 15, 13) >= 0b101;
  }
  switch (Bits(instruction, 6, 0)) {
    case 0b0100011:  // STORE
    case 0b0100111:  // STORE-FP, vector stores among them
      return true;
    case 0b0101111:  // AMO: all write but LR
      return Bits(instruction, 31, 27) != 0b00010;
    default: return false;
  }
}

// A SYSTEM instruction that user code may not run: a control and status
// register of a higher level (its bits 9 and 8 name the least level that
// may touch it), or a return, wait or fence of the supervisor.
constexpr bool IsPrivileged(std::uint32_t instruction) {
  constexpr std::uint32_t kCall = 0x00000073, kBreak = 0x00100073;
  if (IsCompressed(instruction) || Bits(instruction, 6, 0) != 0b1110011) return false;
  const std::uint32_t funct3 = Bits(instruction, 14, 12);
  if (funct3 == 0b000) return instruction != kCall && instruction != kBreak;
  if (funct3 == 0b100) return false;  // no such instruction
  return Bits(instruction, 29, 28) != 0;
}

}  // namespace coordentry::platform::riscv64
