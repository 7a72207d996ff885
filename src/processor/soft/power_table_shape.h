// Portable: how the three tables of powers of ten split an exponent, taken
// from the tables themselves, numbers only: n below kScaleLimit is
// n % kMiddleStep, plus kMiddleStep × (n / kMiddleStep % kMiddleCount), plus
// kHighStep × (n / kHighStep), each part one entry of its table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "processor/soft/powers_of_ten_bits.h"
#include "processor/soft/soft_extended.h"

namespace coordentry::soft {

inline constexpr std::int64_t kLowCount = std::ssize(kPowersOfTen);
inline constexpr std::int64_t kMiddleCount = std::ssize(kPowersOfTen32);
inline constexpr std::int64_t kHighCount = std::ssize(kPowersOfTen512);

// The low table's powers lie one apart, so the middle table's step is the
// low table's count, and the high table's step the middle table's span.
inline constexpr std::int64_t kMiddleStep = kLowCount;
inline constexpr std::int64_t kHighStep = kMiddleStep * kMiddleCount;

// The first exponent that the high table's count of steps does not reach.
inline constexpr std::int64_t kScaleLimit = kHighStep * kHighCount;

namespace shape {

constexpr int BinaryExponent(SoftExtended a) {
  return (a.signExponent & kInfiniteExponent) - kExponentBias;
}

// Whether `product`, a nearest value, can be that of a × b, both nearest
// values: its binary exponent is the sum of theirs, or one more. A power of
// ten off by one factor of ten is off by three or four.
constexpr bool CanBeProduct(SoftExtended product, SoftExtended a, SoftExtended b) {
  const int carry = BinaryExponent(product) - BinaryExponent(a) - BinaryExponent(b);
  return carry == 0 || carry == 1;
}

// Whether a table starts at 10^0 and goes up by its entry 1 at each entry.
template <std::size_t N>
constexpr bool StepsEvenly(const SoftExtended (&table)[N]) {
  if (!(table[0] == FromInteger(1))) return false;
  for (std::size_t i = 1; i + 1 < N; ++i) {
    if (!CanBeProduct(table[i + 1], table[i], table[1])) return false;
  }
  return true;
}

}  // namespace shape

static_assert(kPowersOfTen[1] == FromInteger(10), "the low table steps by one power");
static_assert(shape::StepsEvenly(kPowersOfTen) && shape::StepsEvenly(kPowersOfTen32) &&
                  shape::StepsEvenly(kPowersOfTen512),
              "each table starts at 10^0 and steps evenly");
static_assert(shape::CanBeProduct(kPowersOfTen32[1], kPowersOfTen[kLowCount - 1], kPowersOfTen[1]),
              "the middle table's step is the power past the low table's last");
static_assert(shape::CanBeProduct(kPowersOfTen512[1], kPowersOfTen32[kMiddleCount - 1],
                                  kPowersOfTen32[1]),
              "the high table's step is the power past the middle table's last");

}  // namespace coordentry::soft
