// Portable: two of the conversion's steps in the software arithmetic, done
// short of the general operations and rounded as they round: an integer over
// a power of ten, by one multiplication with a 128-bit reciprocal (a short
// token's one step), and a value times ten (a long token's digits).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "processor/soft/powers_of_ten.h"
#include "processor/soft/soft_extended.h"
#include "processor/soft/wide_integer.h"

namespace coordentry::soft {

// ceil(2^191 / significand), below 2^128 for a significand above 2^63, as
// two words; a multiple of it by a significand is 2^191 times their ratio,
// a little above it.
constexpr Wide CeilingReciprocal(std::uint64_t significand) {
  const QuotientRemainder high = DivideWide(kIntegerBit, 0, significand);
  const QuotientRemainder low = DivideWide(high.remainder, 0, significand);
  const std::uint64_t up = low.remainder != 0;
  return {high.quotient + (low.quotient + up < low.quotient), low.quotient + up};
}

// Entry 0 stays unused: 10^0 is exactly 1, and its reciprocal does not fit.
template <std::size_t N>
constexpr std::array<Wide, N> CeilingReciprocals(const SoftExtended (&powers)[N]) {
  std::array<Wide, N> reciprocals{};
  for (std::size_t i = 1; i < N; ++i) reciprocals[i] = CeilingReciprocal(powers[i].significand);
  return reciprocals;
}

inline constexpr auto kPowerOfTenReciprocals = CeilingReciprocals(kPowersOfTen);

// n / kPowersOfTen[places], rounded to nearest: what Divide gives, for any n
// and places of 0 to 31.
inline SoftExtended IntegerQuotient(std::uint64_t n, unsigned places) {
  if (n == 0 || places == 0) return FromInteger(n);
  const SoftExtended& power = kPowersOfTen[places];
  const Wide reciprocal = kPowerOfTenReciprocals[places];
  // With x = n shifted up to its top bit, high:middle is x times the
  // reciprocal over 2^64, plus 1: 2^127 x / significand with an error in
  // [0, 2), never below it, since the reciprocal is rounded up and only the
  // lowest word, below 1, is dropped.
  const int shift = std::countl_zero(n);
  const std::uint64_t x = n << shift;
  const Wide upper = MultiplyWide(x, reciprocal.high);
  const std::uint64_t lowerHigh = MultiplyWide(x, reciprocal.low).high;
  std::uint64_t middle = upper.low + lowerHigh;
  std::uint64_t high = upper.high + (middle < lowerHigh);
  ++middle;
  high += middle == 0;
  // x / significand lies in (1/2, 2): the quotient's 64 bits start at the
  // top bit of high, or one place lower, and what lies below them, in 2^-64
  // of the last place, is over by less than 4. An overshoot that carries
  // into the quotient leaves below it less than 4, where the true value,
  // just under the next one, rounds up to it all the same.
  const unsigned top = static_cast<unsigned>(high >> 63);
  const std::uint64_t quotient = top != 0 ? high : high << 1 | middle >> 63;
  const std::uint64_t below = top != 0 ? middle : middle << 1;
  // Within that error of half the true value may lie on either side: the
  // division tells.
  if (below - kIntegerBit < 4) [[unlikely]] {
    return Divide(FromInteger(n), kPowerOfTenDivisors[places]);
  }
  // The true quotient is at most 2^64 - 2, the significand being above
  // 2^63, so rounding up never carries out of it; and it is normal, no more
  // than 10^31 below n.
  const int exponent = 2 * kExponentBias + 62 - shift - power.signExponent + static_cast<int>(top);
  return {quotient + (below > kIntegerBit), static_cast<std::uint16_t>(exponent)};
}

// v × 10, rounded, for v normal, not negative and far below the top of the
// range (the digits of a token, below 10^64, are).
inline SoftExtended TimesTen(SoftExtended v) {
  // The product of a significand in [2^63, 2^64) by 10 has 67 or 68 bits:
  // 3 or 4 of them go below the last place, and the exponent gains as many.
  const Wide product = MultiplyWide(v.significand, 10);
  const unsigned shift = 3 + static_cast<unsigned>(product.high >> 3);
  const Wide kept = {product.high << (64 - shift) | product.low >> shift,
                     product.low << (64 - shift)};
  // All ones kept only for the product 2^67 - 8, which drops nothing: the
  // rounding never carries out.
  return {kept.high + detail::RoundsUp(kept), static_cast<std::uint16_t>(v.signExponent + shift)};
}

}  // namespace coordentry::soft
