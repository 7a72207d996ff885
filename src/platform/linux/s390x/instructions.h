// Linux + processor: what a z/Architecture instruction says about a fault:
// its length, whether it is the breakpoint or one that user code may not run,
// whether it writes memory and which addresses it names. Written over the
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

constexpr bool Holds(const auto& list, unsigned value) {
  for (unsigned entry : list) {
    if (entry == value) return true;
  }
  return false;
}

// The operations of the supervisor, by first byte: SSM, LPSW, DIAGNOSE,
// STNSM, STOSM, SIGP, LRA, STCTL, LCTL.
constexpr std::uint8_t kPrivileged[] = {0x80, 0x82, 0x83, 0xAC, 0xAD, 0xAE, 0xB1, 0xB6, 0xB7};
// Of the B2 opcodes, by the second byte.
constexpr std::uint8_t kPrivilegedB2[] = {
    0x02, 0x04, 0x06, 0x07, 0x08, 0x09,  // STIDP, the clocks and timers
    0x0B, 0x0D, 0x10, 0x11, 0x12,        // IPK, PTLB, SPX, STPX, STAP
    0x21, 0x29, 0x2A, 0x2B,              // IPTE, ISKE, RRBE, SSKE
    0xB1, 0xB2,                          // STFL, LPSWE
};
// Of the EB opcodes, by the last byte: LCTLG, STCTG.
constexpr std::uint8_t kPrivilegedEB[] = {0x2F, 0x25};

constexpr bool IsPrivileged(const std::uint8_t* code) {
  if (code[0] == 0xB2) return Holds(kPrivilegedB2, code[1]);
  if (code[0] == 0xEB) return Holds(kPrivilegedEB, code[5]);
  return Holds(kPrivileged, code[0]);
}

// The instructions that write their first operand, by first byte; the
// storage-to-storage ones among them read their second.
constexpr std::uint8_t kStores[] = {
    0x40, 0x42, 0x50, 0x60, 0x70,        // STH, STC, ST, STD, STE
    0x90, 0x92, 0x93, 0x94, 0x96, 0x97,  // STM, MVI, TS, NI, OI, XI
    0xBA, 0xBB, 0xBE,                    // CS, CDS, STCM
    0xD1, 0xD2, 0xD3, 0xD4, 0xD6, 0xD7,  // MVN, MVC, MVZ, NC, OC, XC
    0xDC, 0xDE, 0xDF, 0xE8,              // TR, ED, EDMK, MVCIN
    0xF1, 0xF2, 0xF3, 0xF8, 0xFA, 0xFB,  // MVO, PACK, UNPK, ZAP, AP, SP
};
// Of the six-byte opcodes, by their last byte.
constexpr std::uint8_t kStoresE3[] = {
    0x24, 0x50, 0x70, 0x72,  // STG, STY, STHY, STCY
    0x3E, 0x2F, 0x3F, 0x8E,  // STRV, STRVG, STRVH, STPQ
    0xC3, 0xC7, 0xCB,        // STCH, STHH, STFH
};
constexpr std::uint8_t kStoresED[] = {0x66, 0x67};  // STEY, STDY
constexpr std::uint8_t kStoresEB[] = {
    0x24, 0x90, 0x26, 0x2C, 0x2D,  // STMG, STMY, STMH, STCMH, STCMY
    0x14, 0x30, 0x31, 0x3E,        // CSY, CSG, CDSY, CDSG
    0xF3, 0xE3, 0xE1,              // STOC, STOCG, STOCFH
    0xE4, 0xE6, 0xE7, 0xE8, 0xEA,  // LANG, LAOG, LAXG, LAAG, LAALG
    0xF4, 0xF6, 0xF7, 0xF8, 0xFA,  // LAN, LAO, LAX, LAA, LAAL
    0x52, 0x54, 0x56, 0x57,        // MVIY, NIY, OIY, XIY
    0x6A, 0x6E, 0x7A, 0x7E,        // ASI, ALSI, AGSI, ALGSI
};
constexpr std::uint8_t kStoresE7[] = {
    0x0E, 0x3E, 0x3F,        // VST, VSTM, VSTL
    0x08, 0x09, 0x0A, 0x0B,  // VSTEB, VSTEH, VSTEG, VSTEF
};
// Of the E5 opcodes, by the second byte: MVHHI, MVGHI, MVHI.
constexpr std::uint8_t kStoresE5[] = {0x44, 0x48, 0x4C};
// Of the C4 opcodes (relative long), by the second byte's low half: STHRL,
// STGRL, STRL.
constexpr std::uint8_t kStoresC4[] = {0x07, 0x0B, 0x0F};

constexpr bool WritesFirstOperand(const std::uint8_t* code) {
  switch (code[0]) {
    case 0xC4: return Holds(kStoresC4, code[1] & 0x0Fu);
    case 0xE5: return Holds(kStoresE5, code[1]);
    case 0xE3: return Holds(kStoresE3, code[5]);
    case 0xED: return Holds(kStoresED, code[5]);
    case 0xEB: return Holds(kStoresEB, code[5]);
    case 0xE7: return Holds(kStoresE7, code[5]);
    default: return Holds(kStores, code[0]);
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
  const std::int64_t displacement =
      static_cast<std::int64_t>(static_cast<std::int8_t>(high)) * 4096 +
      (((at[0] & 0x0F) << 8) | at[1]);
  return Register(registers, at[0] >> 4) + static_cast<std::uint64_t>(displacement);
}

constexpr Operands OperandsOf(const std::uint8_t* code, std::uint64_t address,
                              const std::uint64_t* registers) {
  Operands operands;
  const auto add = [&operands](std::uint64_t at) { operands.address[operands.count++] = at; };
  const std::uint8_t first = code[0];
  const unsigned index = code[1] & 0x0F;
  // Each format has its own branch, in the order its codes must be tested
  // (0xED's RXY forms before its RXE ones), though some share their address.
  // NOLINTBEGIN(bugprone-branch-clone)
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
    const auto halfwords =
        static_cast<std::int32_t>((std::uint32_t{code[2]} << 24) | (std::uint32_t{code[3]} << 16) |
                                  (std::uint32_t{code[4]} << 8) | code[5]);
    add(address + static_cast<std::uint64_t>(std::int64_t{halfwords} * 2));
  }
  // NOLINTEND(bugprone-branch-clone)
  return operands;
}

}  // namespace coordentry::platform::s390x
