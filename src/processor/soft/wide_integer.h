// Portable: 128-bit unsigned integers as two 64-bit words: the full product
// of two words, a two-word dividend over one word (in 32-bit steps, or by two
// multiplications with a precomputed reciprocal), shifts that keep what they
// drop.
#pragma once

#include <cstdint>

namespace coordentry::soft {

// high × 2^64 + low.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

inline constexpr std::uint64_t kLow32 = 0xFFFFFFFF;

constexpr Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Unsigned128 = unsigned __int128;
  const Unsigned128 product = static_cast<Unsigned128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  // Four 32 × 32-bit products, each exact in a word; the middle column sums
  // three numbers below 2^32, so it cannot overflow.
  const std::uint64_t aLow = a & kLow32, aHigh = a >> 32, bLow = b & kLow32, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kLow32) + (highLow & kLow32);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & kLow32)};
#endif
}

struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// (high × 2^64 + low) / divisor with high < divisor (so the quotient fits a
// word) and the divisor's top bit set, in two steps of 32 quotient bits,
// each a word divided by the divisor's upper half and then corrected (a
// quotient digit so estimated is at most two too large).
constexpr QuotientRemainder DivideWide(std::uint64_t high, std::uint64_t low,
                                       std::uint64_t divisor) {
  const std::uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & kLow32;
  // The next 32 quotient bits: `top` (below the divisor) followed by the 32
  // bits `next`, over the divisor; `top` becomes the remainder.
  auto digit = [&](std::uint64_t& top, std::uint64_t next) {
    std::uint64_t q = top / divisorHigh, r = top - q * divisorHigh;
    while (q > kLow32 || q * divisorLow > ((r << 32) | next)) {
      --q;
      r += divisorHigh;
      if (r > kLow32) break;  // from here q × divisorLow cannot exceed (r << 32) | next
    }
    top = ((top << 32) | next) - q * divisor;  // the true remainder, below the divisor
    return q;
  };
  std::uint64_t rest = high;
  const std::uint64_t upper = digit(rest, low >> 32);
  const std::uint64_t lower = digit(rest, low & kLow32);
  return {(upper << 32) | lower, rest};
}

// floor((2^128 - 1) / divisor) - 2^64 for a divisor with its top bit set: the
// word that turns a division by it into two multiplications. (2^128 - 1) -
// 2^64 × divisor has the high word ~divisor, below the divisor.
constexpr std::uint64_t Reciprocal(std::uint64_t divisor) {
  return DivideWide(~divisor, ~std::uint64_t{0}, divisor).quotient;
}

// The same division as DivideWide by the divisor's Reciprocal (Möller and
// Granlund's division by an invariant word): the estimate from the
// reciprocal is at most one too large or, rarely, one too small, and the
// remainder computed from it tells which.
constexpr QuotientRemainder DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                       std::uint64_t reciprocal) {
  const Wide product = MultiplyWide(reciprocal, high);
  const std::uint64_t estimateLow = product.low + low;
  std::uint64_t quotient = product.high + high + 1 + (estimateLow < low);
  std::uint64_t remainder = low - quotient * divisor;
  // One too large about two times in three: corrected without a branch,
  // which the processor could only guess.
  const std::uint64_t tooLarge = 0 - std::uint64_t{remainder > estimateLow};
  quotient += tooLarge;
  remainder += divisor & tooLarge;
  if (remainder >= divisor) [[unlikely]] {
    ++quotient;
    remainder -= divisor;
  }
  return {quotient, remainder};
}

// `value` >> `shift` with every bit shifted out ORed into the lowest bit that
// stays, so that a rounding of the result still sees that something was there.
constexpr Wide ShiftRightSticky(Wide value, unsigned shift) {
  if (shift == 0) return value;
  if (shift < 64) {
    const bool dropped = (value.low << (64 - shift)) != 0;
    return {value.high >> shift, (value.high << (64 - shift)) | (value.low >> shift) | dropped};
  }
  if (shift < 128) {
    const unsigned rest = shift - 64;
    const bool dropped = value.low != 0 || (value.high & ((std::uint64_t{1} << rest) - 1)) != 0;
    return {0, (value.high >> rest) | dropped};
  }
  return {0, (value.high | value.low) != 0};
}

}  // namespace coordentry::soft
