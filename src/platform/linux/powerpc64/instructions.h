// Linux + processor: what a 64-bit POWER instruction word says about a fault:
// whether it writes memory. Written over plain words so that any machine can
// test it.
#pragma once

#include <cstdint>

namespace coordentry::platform::powerpc64 {

// The word's primary opcode, its leftmost six bits.
constexpr std::uint32_t PrimaryOpcode(std::uint32_t word) { return word >> 26; }

// The extended opcode of an X-form instruction (primary opcode 31).
constexpr std::uint32_t ExtendedOpcode(std::uint32_t word) { return (word >> 1) & 0x3FF; }

// The X-form stores, by extended opcode.
constexpr std::uint32_t kIndexedStores[] = {
    149,  181, 151, 183,             // stdx, stdux, stwx, stwux
    215,  247, 407, 439,             // stbx, stbux, sthx, sthux
    660,  662, 918,                  // stdbrx, stwbrx, sthbrx
    150,  214, 694, 726, 182,        // stwcx., stdcx., stbcx., sthcx., stqcx.
    663,  695, 727, 759, 983,        // stfsx, stfsux, stfdx, stfdux, stfiwx
    135,  167, 199, 231, 487,        // stvebx, stvehx, stvewx, stvx, stvxl
    652,  716, 908, 940, 972, 1004,  // the VSX stores
    396,  397, 429,                  // stxvx, stxvl, stxvll
    661,  725,                       // stswx, stswi
    1014,                            // dcbz, which writes a cache block of zeros
};

// The D- and DS-form stores, by primary opcode: stw, stwu, stb, stbu, sth,
// sthu, stmw; stfs, stfsu, stfd, stfdu; std, stdu, stq.
constexpr std::uint32_t kStores[] = {36, 37, 38, 39, 44, 45, 47, 52, 53, 54, 55, 62};

constexpr bool Holds(const auto& list, std::uint32_t value) {
  for (std::uint32_t entry : list) {
    if (entry == value) return true;
  }
  return false;
}

constexpr bool WritesMemory(std::uint32_t word) {
  const std::uint32_t primary = PrimaryOpcode(word);
  if (primary == 31) return Holds(kIndexedStores, ExtendedOpcode(word));
  // Opcode 61: stfdp, stxsd, stxssp, stxv; of its forms lxv alone loads.
  if (primary == 61) return (word & 7) != 1;
  return Holds(kStores, primary);
}

}  // namespace coordentry::platform::powerpc64
