// Linux + processor: what a 32-bit ARM instruction says about a fault, in
// either instruction set: ARM (one 32-bit word) or Thumb (one or two
// halfwords, the first one first): whether it writes memory, and whether user
// code may run it. Written over plain words so that any machine can test it.
#pragma once

#include <cstdint>

namespace coordentry::platform::arm {

// Bits `high` down to `low` of a word.
constexpr std::uint32_t Bits(std::uint32_t word, int high, int low) {
  return (word >> low) & ((std::uint32_t{1} << (high - low + 1)) - 1);
}

// A Thumb instruction whose first halfword starts 11101, 11110 or 11111
// has a second one.
constexpr bool IsWideThumb(std::uint32_t first) { return Bits(first, 15, 11) >= 0b11101; }

// The coprocessor registers of the system (14, debug; 15, system control)
// that fault in user code are those of the kernel.
constexpr bool IsSystemCoprocessor(std::uint32_t number) { return number == 14 || number == 15; }

// An ARM word: in the loads and stores bit 20 is the load bit, but for the
// doubleword load (LDRD), which has it clear.
constexpr bool ArmWritesMemory(std::uint32_t word) {
  if (Bits(word, 31, 28) == 0b1111) {
    // Unconditional: the element and structure loads and stores of SIMD.
    return Bits(word, 27, 24) == 0b0100 && Bits(word, 21, 21) == 0;
  }
  const std::uint32_t load = Bits(word, 20, 20);
  switch (Bits(word, 27, 25)) {
    case 0b010:
    case 0b011:  // single word or byte
    case 0b100:  // multiple
    case 0b110:  // coprocessor (VSTR, VSTM)
      return load == 0;
    case 0b000:
      if (Bits(word, 7, 7) == 0 || Bits(word, 4, 4) == 0) return false;  // no load or store
      // SWP, STREX and kin; the multiplies (bit 24 clear) touch no memory.
      if (Bits(word, 6, 5) == 0b00) return Bits(word, 24, 24) == 1 && load == 0;
      return load == 0 && Bits(word, 6, 5) != 0b10;  // halfword, doubleword
    default: return false;
  }
}

// A Thumb instruction, `first` its first halfword, `second` the second one
// of a wide instruction.
constexpr bool ThumbWritesMemory(std::uint32_t first, std::uint32_t second) {
  static_cast<void>(second);
  if (!IsWideThumb(first)) {
    switch (Bits(first, 15, 12)) {
      case 0b0101: return Bits(first, 11, 9) <= 0b010;  // STR, STRH, STRB by register
      case 0b0110:
      case 0b0111:  // word, byte by immediate
      case 0b1000:  // halfword
      case 0b1001:  // stack-relative word
      case 0b1100:  // multiple
        return Bits(first, 11, 11) == 0;
      case 0b1011: return Bits(first, 11, 9) == 0b010;  // PUSH
      default: return false;
    }
  }
  const std::uint32_t load = Bits(first, 4, 4);
  if (Bits(first, 15, 9) == 0b1110100) return load == 0;  // multiple, dual, exclusive
  if (Bits(first, 15, 8) == 0b11111001 && load == 0) {
    return Bits(first, 5, 5) == 0;  // SIMD element or structure: bit 5 loads
  }
  // A single register, or a coprocessor's (VSTR and kin).
  if (Bits(first, 15, 9) == 0b1111100) return load == 0;
  if (Bits(first, 15, 13) == 0b111 && Bits(first, 11, 9) == 0b110) return load == 0;
  return false;
}

// MCR, MRC and their pairs (MCRR, MRRC) to a system coprocessor.
constexpr bool ArmIsPrivileged(std::uint32_t word) {
  const bool transfer = Bits(word, 27, 24) == 0b1110 && Bits(word, 4, 4) == 1;
  const bool pair = Bits(word, 27, 21) == 0b1100010;
  return (transfer || pair) && IsSystemCoprocessor(Bits(word, 11, 8));
}

constexpr bool ThumbIsPrivileged(std::uint32_t first, std::uint32_t second) {
  if (!IsWideThumb(first)) return false;
  const bool transfer = Bits(first, 15, 8) == 0b11101110 || Bits(first, 15, 8) == 0b11111110;
  const bool pair = Bits(first, 15, 4) == 0b111011000100 || Bits(first, 15, 4) == 0b111111000100 ||
                    Bits(first, 15, 4) == 0b111011000101 || Bits(first, 15, 4) == 0b111111000101;
  return ((transfer && Bits(second, 4, 4) == 1) || pair) &&
         IsSystemCoprocessor(Bits(second, 11, 8));
}

}  // namespace coordentry::platform::arm
