// Portable: the software extended arithmetic's general operations.
#include "processor/soft/soft_extended.h"

#include <algorithm>
#include <utility>

namespace coordentry::soft {
namespace {

using detail::Round;
using detail::Unpack;
using detail::Unpacked;

constexpr SoftExtended kTen = FromInteger(10);

// a + b for a and b not negative, a finite or infinite, b finite.
SoftExtended AddNotNegative(SoftExtended a, SoftExtended b) {
  if (IsZero(b)) return IsZero(a) ? Zero() : a;  // -0 + 0 is +0 when rounding to nearest
  if (IsZero(a)) return b;
  if ((a.signExponent & kInfiniteExponent) == kInfiniteExponent) return a;
  Unpacked x = Unpack(a), y = Unpack(b);
  if (x.exponent < y.exponent) std::swap(x, y);
  // The smaller one aligned below the larger one's significand; its bits
  // past the 64 places below the last place can only tell that something is
  // there, which the shift keeps.
  Wide sum = ShiftRightSticky({y.significand, 0},
                              static_cast<unsigned>(std::min(x.exponent - y.exponent, 128)));
  sum.high += x.significand;
  std::int32_t exponent = x.exponent;
  if (sum.high < x.significand) {
    // A carry out of the top: one place down, the carry as the integer bit.
    sum = ShiftRightSticky(sum, 1);
    sum.high |= kIntegerBit;
    ++exponent;
  }
  bool overflow;
  return Round(0, exponent, sum, overflow);
}

}  // namespace

namespace detail {

SoftExtended Round(std::uint16_t sign, std::int32_t exponent, Wide value, bool& overflow) {
  overflow = false;
  if (exponent < 1) {
    // The subnormals have the last place of exponent 1, 1 - exponent places
    // above the value's; the places shifted out are only needed as sticky.
    const Wide kept = ShiftRightSticky(value, static_cast<unsigned>(std::min(1 - exponent, 128)));
    // kept.high is below 2^63, so the rounding cannot wrap; where it reaches
    // 2^63 the value is the least normal one, exponent 1, read off that bit.
    const std::uint64_t significand = kept.high + RoundsUp(kept);
    return {significand, static_cast<std::uint16_t>(sign | (significand >> 63))};
  }
  std::uint64_t significand = value.high + RoundsUp(value);
  if (significand == 0) {
    // All ones rounded up: 2^64 is the integer bit of the next exponent.
    significand = kIntegerBit;
    ++exponent;
  }
  if (exponent >= kInfiniteExponent) {
    overflow = true;
    return {kIntegerBit, static_cast<std::uint16_t>(sign | kInfiniteExponent)};
  }
  return {significand, static_cast<std::uint16_t>(sign | exponent)};
}

std::uint64_t NarrowOutsideNormalRange(SoftExtended a, bool& overflow) {
  const std::int32_t exponent = DoubleExponent(a);
  const bool infinite = (a.signExponent & kInfiniteExponent) == kInfiniteExponent;
  overflow = exponent >= kDoubleInfiniteExponent && !infinite;
  if (exponent >= kDoubleInfiniteExponent) return DoubleSign(a) | kDoubleInfinity;
  // Below the least normal double's last place lie the 11 bits the
  // significand has more, and one bit more for each step of the exponent
  // below 1. An extended zero or subnormal, with exponent field 0, lies far
  // below and gives zero.
  const Wide kept = ShiftRightSticky({a.significand, 0}, static_cast<unsigned>(12 - exponent));
  // kept.high is below 2^52; where the rounding reaches 2^52 that bit is the
  // least normal double's exponent field.
  return DoubleSign(a) | (kept.high + RoundsUp(kept));
}

}  // namespace detail

SoftExtended Multiply(SoftExtended a, SoftExtended b, bool& overflow) {
  const auto sign = static_cast<std::uint16_t>((a.signExponent ^ b.signExponent) & kSignBit);
  if (IsZero(a)) {
    overflow = false;
    return {0, sign};
  }
  const Unpacked x = Unpack(a), y = Unpack(b);
  // Two significands in [2^63, 2^64) give an exact product in [2^126, 2^128).
  Wide product = MultiplyWide(x.significand, y.significand);
  std::int32_t exponent = x.exponent + y.exponent - kExponentBias + 1;
  if ((product.high & kIntegerBit) == 0) {
    // One place up, exactly, to put the integer bit on top.
    product = {(product.high << 1) | (product.low >> 63), product.low << 1};
    --exponent;
  }
  return Round(sign, exponent, product, overflow);
}

SoftExtended MultiplyAddDigit(SoftExtended v, unsigned digit) {
  // v × 10 beyond the range is infinite, and so is the sum; the digits of a
  // token never get there.
  bool overflow;
  return AddNotNegative(Multiply(v, kTen, overflow), FromInteger(digit));
}

}  // namespace coordentry::soft
