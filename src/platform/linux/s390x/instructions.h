// What a z/Architecture instruction says about a fault: its length, whether it
// is the breakpoint or one that user code may not run, whether it writes memory
// and which addresses it names. Linux + processor: IBM Z, written over the
// instruction's bytes (big-endian, as in memory) so that any machine can test
// it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace coordentry::platform::s390x {

// An instruction of two, four or six bytes, as its first two bits say.
constexpr std::size_t Length(std::uint8_t first) {
  const unsigned form = first >> 6;
  return form == 0 ? 2 : form == 3 ? 6 : 4;
}

// The breakpoint that debuggers plant: the undefined two-byte opcode 0001.
constexpr bool IsBreakpoint(const std::uint8_t* code) { return code[0] == 0x00 && code[1] == 0x01; }

// The operations of the supervisor: the program status word and masks,
// control registers, address translation, storage keys, clocks, the
// processor's own registers.
constexpr bool IsPrivileged(const std::uint8_t* code) {
  switch (code[0]) {
    case 0x80: case 0x82: case 0x83:  // SSM, LPSW, DIAGNOSE
    case 0xAC: case 0xAD: case 0xAE:  // STNSM, STOSM, SIGP
    case 0xB1: case 0xB6: case 0xB7:  // LRA, STCTL, LCTL
      return true;
    case 0xB2:
      switch (code[1]) {
        case 0x02: case 0x04: case 0x06: case 0x07: case 0x08: case 0x09:  // STIDP, clocks, timers
        case 0x0B: case 0x0D: case 0x10: case 0x11: case 0x12:  // IPK, PTLB, SPX, STPX, STAP
        case 0x21: case 0x29: case 0x2A: case 0x2B:  // IPTE, ISKE, RRBE, SSKE
        case 0xB1: case 0xB2:  // STFL, LPSWE
          return true;
        default:
          return false;
      }
    case 0xEB:
      return code[5] == 0x2F || code[5] == 0x25;  // LCTLG, STCTG
    default:
      return false;
  }
}

// Whether the instruction's first operand is storage that it writes. For
// the storage-to-storage forms the second operand is read.
constexpr bool WritesFirstOperand(const std::uint8_t* code) {
  switch (code[0]) {
    case 0x40: case 0x42: case 0x50: case 0x60: case 0x70:  // STH, STC, ST, STD, STE
    case 0x90: case 0x92: case 0x93: case 0x94: case 0x96: case 0x97:  // STM, MVI, TS, NI, OI, XI
    case 0xBA: case 0xBB: case 0xBE:  // CS, CDS, STCM
    case 0xD1: case 0xD2: case 0xD3: case 0xD4: case 0xD6: case 0xD7:  // MVN, MVC, MVZ, NC, OC, XC
    case 0xDC: case 0xDE: case 0xDF: case 0xE8:  // TR, ED, EDMK, MVCIN
    case 0xF1: case 0xF2: case 0xF3:  // MVO, PACK, UNPK
    case 0xF8: case 0xFA: case 0xFB:  // ZAP, AP, SP
      return true;
    case 0xC4:  // relative long: STHRL, STGRL, STRL
      return (code[1] & 0x0F) == 0x07 || (code[1] & 0x0F) == 0x0B || (code[1] & 0x0F) == 0x0F;
    case 0xE5:  // MVHHI, MVGHI, MVHI
      return code[1] == 0x44 || code[1] == 0x48 || code[1] == 0x4C;
    default:
      break;
  }
  const std::uint8_t last = code[5];
  switch (code[0]) {
    case 0xE3:  // STG, STY, STHY, STCY, STRV and kin, STPQ, STCH, STHH, STFH
      switch (last) {
        case 0x24: case 0x50: case 0x70: case 0x72: case 0x3E: case 0x2F: case 0x3F:
        case 0x8E: case 0xC3: case 0xC7: case 0xCB:
          return true;
        default:
          return false;
      }
    case 0xED:
      return last == 0x66 || last == 0x67;  // STEY, STDY
    case 0xEB:  // multiples, compare and swap, conditional stores, interlocked updates, immediates
      switch (last) {
        case 0x24: case 0x90: case 0x26: case 0x2C: case 0x2D:
        case 0x14: case 0x30: case 0x31: case 0x3E:
        case 0xF3: case 0xE3: case 0xE1:
        case 0xE4: case 0xE6: case 0xE7: case 0xE8: case 0xEA:
        case 0xF4: case 0xF6: case 0xF7: case 0xF8: case 0xFA:
        case 0x52: case 0x54: case 0x56: case 0x57: case 0x6A: case 0x6E: case 0x7A: case 0x7E:
          return true;
        default:
          return false;
      }
    case 0xE7:  // vector stores
      switch (last) {
        case 0x0E: case 0x3E: case 0x3F: case 0x08: case 0x09: case 0x0A: case 0x0B:
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

// The storage addresses an instruction names, from its fields and the
// general registers before it ran (register 0 adds nothing as a base or
// an index); none for a form that names no storage this way.
struct Operands {
  std::size_t count = 0;
  std::uint64_t address[2] = {};
};

constexpr std::uint64_t Register(const std::uint64_t* registers, unsigned number) {
  return number == 0 ? 0 : registers[number];
}

// Base register in the high four bits of `at`, a twelve-bit displacement after it.
constexpr std::uint64_t BaseDisplacement(const std::uint8_t* at, const std::uint64_t* registers) {
  return Register(registers, at[0] >> 4) + (((at[0] & 0x0Fu) << 8) | at[1]);
}

// The same with the long displacement's signed high eight bits in `high`.
constexpr std::uint64_t LongDisplacement(const std::uint8_t* at, std::uint8_t high,
                                         const std::uint64_t* registers) {
  const std::int64_t displacement = static_cast<std::int64_t>(static_cast<std::int8_t>(high)) * 4096 +
                                    (((at[0] & 0x0F) << 8) | at[1]);
  return Register(registers, at[0] >> 4) + static_cast<std::uint64_t>(displacement);
}

constexpr Operands OperandsOf(const std::uint8_t* code, std::uint64_t address,
                              const std::uint64_t* registers) {
  Operands operands;
  const auto add = [&operands](std::uint64_t at) { operands.address[operands.count++] = at; };
  const std::uint8_t first = code[0];
  const unsigned index = code[1] & 0x0F;
  if (first >= 0x40 && first <= 0x7F) {  // RX: index, base, displacement
    add(Register(registers, index) + BaseDisplacement(code + 2, registers));
  } else if ((first >= 0x86 && first <= 0x9F) || (first >= 0xBA && first <= 0xBF)) {  // RS, SI
    add(BaseDisplacement(code + 2, registers));
  } else if (first == 0xE3 || (first == 0xED && code[5] >= 0x64 && code[5] <= 0x67)) {  // RXY
    add(Register(registers, index) + LongDisplacement(code + 2, code[4], registers));
  } else if (first == 0xED || first == 0xE7) {  // RXE, VRX: a short displacement
    add(Register(registers, index) + BaseDisplacement(code + 2, registers));
  } else if (first == 0xEB) {  // RSY, SIY
    add(LongDisplacement(code + 2, code[4], registers));
  } else if (first == 0xE5) {  // SIL
    add(BaseDisplacement(code + 2, registers));
  } else if ((first >= 0xD0 && first <= 0xDF) || first == 0xE8 || first >= 0xF0) {  // SS
    add(BaseDisplacement(code + 2, registers));
    add(BaseDisplacement(code + 4, registers));
  } else if (first == 0xC4 || first == 0xC6) {  // RIL: halfwords from the instruction
    const auto halfwords = static_cast<std::int32_t>(
        (std::uint32_t{code[2]} << 24) | (std::uint32_t{code[3]} << 16) |
        (std::uint32_t{code[4]} << 8) | code[5]);
    add(address + static_cast<std::uint64_t>(std::int64_t{halfwords} * 2));
  }
  return operands;
}

}  // namespace coordentry::platform::s390x
