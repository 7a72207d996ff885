// The value of a real token worked out step by step in GNU MPFR, with the
// x87 extended format emulated exactly: a 64-bit significand, its exponent
// range and its subnormals. Results are given as the bit patterns of the
// stored formats, built from MPFR's exact values, so that no step of the
// comparison goes through the processor's own rounding.
#pragma once

#include <cstdint>
#include <string_view>

namespace coordentry::oracle {

// The 80 bits of an x87 extended value.
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
  bool operator==(const ExtendedBits&) const = default;
};

struct ModelResult {
  bool wellFormed = false;
  bool overflow = false;           // a scaling product beyond the extended range
  ExtendedBits extended;           // the value after scaling and sign
  bool narrowingOverflow = false;  // a finite value rounding beyond the doubles
  std::uint64_t doubleBits = 0;    // the value rounded to a double
};

ModelResult ModelParseReal(std::string_view token);

// The extended value nearest 10^n, n >= 0, as bits.
ExtendedBits NearestPowerOfTen(unsigned n);

}  // namespace coordentry::oracle
