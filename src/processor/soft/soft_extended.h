// Portable: the x87 80-bit extended format in software: its values as bits,
// and the operations that turn a decimal token into a double, each rounded to
// nearest, ties to even, at a 64-bit significand with the format's whole
// exponent range and gradual underflow, so that every result has the bits the
// x87 gives with underflow masked.
#pragma once

#include <bit>
#include <cstdint>

#include "processor/soft/wide_integer.h"

namespace coordentry::soft {

struct SoftExtended {
  std::uint64_t significand;   // explicit integer bit (bit 63) set for normal numbers
  std::uint16_t signExponent;  // sign in bit 15, biased exponent (bias 16383) in bits 0..14

  bool operator==(const SoftExtended&) const = default;  // the same bits
};

inline constexpr std::int32_t kExponentBias = 16383;
inline constexpr std::int32_t kInfiniteExponent = 0x7FFF;  // also the mask of the exponent field
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

constexpr SoftExtended Zero() { return {0, 0}; }
constexpr SoftExtended Infinity() { return {kIntegerBit, kInfiniteExponent}; }

constexpr bool IsNegative(SoftExtended a) { return (a.signExponent & kSignBit) != 0; }
constexpr bool IsZero(SoftExtended a) {
  return a.significand == 0 && (a.signExponent & kInfiniteExponent) == 0;
}

// Exact, zeros and infinities included: only the sign changes, when
// `negative`. Without a branch: a token's sign is as likely one way as the
// other, and a branch on it took a seventeen-digit token from 38 to 68 ns
// (bench/parse_bench).
constexpr SoftExtended ApplySign(SoftExtended a, bool negative) {
  const std::uint16_t sign = negative ? kSignBit : 0;
  return {a.significand, static_cast<std::uint16_t>(a.signExponent ^ sign)};
}

// Exact: every 64-bit integer fits the significand.
constexpr SoftExtended FromInteger(std::uint64_t n) {
  if (n == 0) return Zero();
  const int shift = std::countl_zero(n);
  return {n << shift, static_cast<std::uint16_t>(kExponentBias + 63 - shift)};
}

// (v × 10, rounded) + digit, rounded: two roundings, the x87's fmul then fadd.
// v is finite and not negative; digit is 0 to 9.
SoftExtended MultiplyAddDigit(SoftExtended v, unsigned digit);

// a × b, rounded; a finite (zero and subnormals too), b normal. `overflow`
// tells that the rounded product lies beyond the largest finite value, where
// the x87 traps; the product is then infinite.
SoftExtended Multiply(SoftExtended a, SoftExtended b, bool& overflow);

namespace detail {

// A finite non-zero value as significand × 2^(exponent - bias - 63) with the
// significand's top bit set; a subnormal's exponent is below 1.
struct Unpacked {
  std::int32_t exponent;
  std::uint64_t significand;
};

inline Unpacked Unpack(SoftExtended a) {
  std::int32_t exponent = a.signExponent & kInfiniteExponent;
  std::uint64_t significand = a.significand;
  if (exponent == 0) [[unlikely]] {
    // A subnormal has the last place of exponent 1 and no integer bit.
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    exponent = 1 - shift;
  }
  return {exponent, significand};
}

// With `value.high` as the significand, `value.low` holds what lies below its
// last place: above half of it, or exactly half with an odd last place,
// rounds up. That is where adding just under half, and the last place's own
// bit, carries out of the word; no branch, as the way a real rounds is as
// random as its digits.
constexpr bool RoundsUp(Wide value) {
  const std::uint64_t sum = value.low + (kIntegerBit - 1) + (value.high & 1);
  return sum < value.low;
}

// (value.high + value.low / 2^64) × 2^(exponent - bias - 63), rounded, with
// value.high's top bit set.
SoftExtended Round(std::uint16_t sign, std::int32_t exponent, Wide value, bool& overflow);

}  // namespace detail

// A divisor with the Reciprocal of its significand, which turns a division
// by it into multiplications; the powers of ten have theirs made at compile
// time.
struct SoftDivisor {
  SoftExtended value;
  std::uint64_t reciprocal;
};

// b normal.
constexpr SoftDivisor Divisor(SoftExtended b) { return {b, Reciprocal(b.significand)}; }

// a / b, rounded; a finite (zero and subnormals too), b normal. A quotient
// below the normal range is rounded once at the subnormals' precision, to
// zero at the least; none faults. (A quotient beyond the range, which only a
// divisor below 1 can make, is infinite.)
inline SoftExtended Divide(SoftExtended a, const SoftDivisor& b) {
  const auto sign = static_cast<std::uint16_t>((a.signExponent ^ b.value.signExponent) & kSignBit);
  if (IsZero(a)) return {0, sign};
  const detail::Unpacked x = detail::Unpack(a);
  const std::uint64_t divisor = b.value.significand;
  // The dividend's significand shifted up by 64 places, or by 63 where it is
  // the larger, makes a quotient of exactly 64 bits, and the dividend's high
  // word stays below the divisor. Chosen without a branch, which would go
  // either way from one token to the next.
  const unsigned larger = x.significand >= divisor;
  const std::uint64_t high = x.significand >> larger;
  const std::uint64_t low = (x.significand << 63) & (0 - std::uint64_t{larger});
  const QuotientRemainder q = DivideWide(high, low, divisor, b.reciprocal);
  const std::int32_t exponent = x.exponent - (b.value.signExponent & kInfiniteExponent) +
                                kExponentBias - 1 + static_cast<std::int32_t>(larger);
  // Below the quotient's last place lies remainder / divisor, never exactly
  // half: twice the shifted dividend, a multiple of 2^64, would then be the
  // odd 2 × quotient + 1 times the divisor, whose power of two is below 2^64.
  const std::uint64_t toNext = divisor - q.remainder;
  if (exponent < 1 || exponent >= kInfiniteExponent) [[unlikely]] {
    // What the rounding at a subnormal's precision needs of it: whether it
    // is at least half, and whether it is zero.
    const std::uint64_t below = (q.remainder >= toNext ? kIntegerBit : 0) | (q.remainder != 0);
    bool overflow;
    return detail::Round(sign, exponent, {q.quotient, below}, overflow);
  }
  // Above half rounds up, which never carries out of the quotient: it is all
  // ones only for a dividend of all ones over 2^63, with nothing left over.
  return {q.quotient + (q.remainder > toNext), static_cast<std::uint16_t>(sign | exponent)};
}

// The same for a divisor met once.
inline SoftExtended Divide(SoftExtended a, SoftExtended b) { return Divide(a, Divisor(b)); }

inline constexpr std::int32_t kDoubleBias = 1023;
inline constexpr std::int32_t kDoubleInfiniteExponent = 0x7FF;
inline constexpr std::uint64_t kDoubleInfinity = std::uint64_t{kDoubleInfiniteExponent} << 52;

namespace detail {

// The double's biased exponent for the same integer bit.
constexpr std::int32_t DoubleExponent(SoftExtended a) {
  return (a.signExponent & kInfiniteExponent) - kExponentBias + kDoubleBias;
}

constexpr std::uint64_t DoubleSign(SoftExtended a) {
  return static_cast<std::uint64_t>(a.signExponent & kSignBit) << 48;  // bit 15 to bit 63
}

// NarrowToDouble below the doubles' normal range and beyond it.
std::uint64_t NarrowOutsideNormalRange(SoftExtended a, bool& overflow);

}  // namespace detail

// The bits of a (not a NaN) rounded to a double, subnormal doubles rounded
// once at their own precision; zeros keep their sign, infinities stay
// infinite. `overflow` tells that a finite value rounds beyond the largest
// double, where the x87's store traps; the result is then infinite.
inline std::uint64_t NarrowToDouble(SoftExtended a, bool& overflow) {
  const std::int32_t exponent = detail::DoubleExponent(a);
  if (exponent < 1 || exponent >= kDoubleInfiniteExponent) [[unlikely]] {
    return detail::NarrowOutsideNormalRange(a, overflow);
  }
  // The significand has 11 bits more than the double's. Its integer bit adds
  // 1 to the exponent field, and a carry of the rounding runs on into it:
  // onto the next exponent, or onto infinity.
  const Wide kept = {a.significand >> 11, a.significand << 53};
  const std::uint64_t bits =
      (std::uint64_t(exponent - 1) << 52) + kept.high + detail::RoundsUp(kept);
  overflow = bits >= kDoubleInfinity;
  return detail::DoubleSign(a) | (overflow ? kDoubleInfinity : bits);
}

}  // namespace coordentry::soft
