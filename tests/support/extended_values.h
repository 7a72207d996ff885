// Extended values in the tests, whichever arithmetic the program computes
// with: written as the bits of the x87 layout, and looked at through them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "processor/extended_real.h"

namespace coordentry::test_support {

using ExtendedBits = soft::SoftExtended;

inline constexpr ExtendedBits kZero = {0, 0};
inline constexpr ExtendedBits kInfinity = {std::uint64_t{1} << 63, 0x7FFF};

constexpr ExtendedBits Negative(ExtendedBits bits) {
  return {bits.significand, static_cast<std::uint16_t>(bits.signExponent ^ 0x8000)};
}

// m × 2^e exactly, normal or subnormal, as the literal 0x<m>p<e>L writes it;
// a value the format cannot hold exactly does not compile.
consteval ExtendedBits Scaled(std::uint64_t m, int e) {
  if (m == 0) return {0, 0};
  const int top = std::bit_width(m) - 1;
  const int biased = e + top + 16383;
  if (biased >= 1 && biased < 0x7FFF) return {m << (63 - top), static_cast<std::uint16_t>(biased)};
  // A subnormal counts units of 2^-16445.
  if (biased < 1 && e >= -16445 && top + e + 16445 < 63) return {m << (e + 16445), 0};
  throw "not an extended value";
}

// Beyond the largest finite double (or infinite).
constexpr bool BeyondTheDoubles(ExtendedBits bits) {
  constexpr ExtendedBits kLargestDouble = {0xFFFFFFFFFFFFF800, 0x43FE};
  const unsigned field = bits.signExponent & 0x7FFF;
  return field > kLargestDouble.signExponent ||
         (field == kLargestDouble.signExponent && bits.significand > kLargestDouble.significand);
}

inline std::string Hex(ExtendedBits bits) {
  char text[24];
  std::snprintf(text, sizeof text, "%04X:%016llX", bits.signExponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}

// The double the dialogue's store makes of `value`.
inline double Narrowed(Extended value) {
  double stored;
  StoreReal(stored, value);
  return stored;
}

}  // namespace coordentry::test_support
