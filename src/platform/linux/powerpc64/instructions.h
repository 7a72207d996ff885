// What a 64-bit POWER instruction word says about a fault: whether it writes
// memory. Linux + processor: 64-bit POWER, written over plain words so that any
// machine can test it.
#pragma once

#include <cstdint>

namespace coordentry::platform::powerpc64 {

// The word's primary opcode, its leftmost six bits.
constexpr std::uint32_t PrimaryOpcode(std::uint32_t word) { return word >> 26; }

// The extended opcode of an X-form instruction (primary opcode 31).
constexpr std::uint32_t ExtendedOpcode(std::uint32_t word) { return (word >> 1) & 0x3FF; }

// The X-form stores: of integers, reversed, conditional, of floats, of
// vectors, and dcbz, which writes a cache block of zeros.
constexpr bool IsIndexedStore(std::uint32_t extended) {
  switch (extended) {
    case 149: case 181: case 151: case 183:  // stdx, stdux, stwx, stwux
    case 215: case 247: case 407: case 439:  // stbx, stbux, sthx, sthux
    case 660: case 662: case 918:  // stdbrx, stwbrx, sthbrx
    case 150: case 214: case 694: case 726: case 182:  // stwcx., stdcx., stbcx., sthcx., stqcx.
    case 663: case 695: case 727: case 759: case 983:  // stfsx, stfsux, stfdx, stfdux, stfiwx
    case 135: case 167: case 199: case 231: case 487:  // stvebx, stvehx, stvewx, stvx, stvxl
    case 652: case 716: case 908: case 940: case 972: case 1004:  // VSX stores
    case 396: case 397: case 429:  // stxvx, stxvl, stxvll
    case 661: case 725:  // stswx, stswi
    case 1014:  // dcbz
      return true;
    default:
      return false;
  }
}

constexpr bool WritesMemory(std::uint32_t word) {
  switch (PrimaryOpcode(word)) {
    case 36: case 37: case 38: case 39: case 44: case 45:  // stw, stb, sth and their updates
    case 47:  // stmw
    case 52: case 53: case 54: case 55:  // stfs, stfd and updates
    case 62:  // std, stdu, stq
      return true;
    case 61:  // stfdp, stxsd, stxssp, stxv; lxv is the one load
      return (word & 7) != 1;
    case 31:
      return IsIndexedStore(ExtendedOpcode(word));
    default:
      return false;
  }
}

}  // namespace coordentry::platform::powerpc64
