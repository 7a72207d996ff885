// The software arithmetic's short steps against its general operations: an
// integer over a power of ten, by a reciprocal, against the division, for
// every integer and every table power, the exact quotients and those that
// lie next to half a unit included; a value times ten against the
// multiplication.
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "support/extended_values.h"
#include "processor/soft/short_steps.h"

namespace coordentry::soft {
namespace {

using test_support::Hex;

SoftExtended ByDivision(std::uint64_t n, unsigned places) {
  return Divide(FromInteger(n), kPowerOfTenDivisors[places]);
}

void ExpectAsDivision(std::uint64_t n, unsigned places) {
  EXPECT_EQ(IntegerQuotient(n, places), ByDivision(n, places))
      << n << " / 1e" << places << " gave " << Hex(IntegerQuotient(n, places)) << ", want "
      << Hex(ByDivision(n, places));
}

TEST(SoftIntegerQuotient, PicksOfIntegerAndPower) {
  struct Case {
    std::uint64_t n;
    unsigned places;
  };
  const Case cases[] = {
      {0, 3},
      {7, 0},
      {1, 1},
      {949978, 3},
      {99999999999999, 7},
      {1, 31},
      // Exact: the reciprocal's overshoot must not round them up.
      {10, 1},
      {1500, 3},
      {100000000000000, 14},
      {3, 1},
      // The dividend's significand equal to the divisor's: exactly 1.
      {10000000000, 10},
      // The largest integers, over every kind of power.
      {~std::uint64_t{0}, 1},
      {~std::uint64_t{0}, 19},
      {~std::uint64_t{0}, 31},
      // Next to half a unit below the last place, where only the division
      // can tell which way the quotient rounds.
      {0xB8379B9140BEB3A7, 29},
      {0x963ABDFA31B63804, 29},
      {0xFF2454804F612084, 29},
      {0xFCDE12AB0FF6A703, 30},
      {0xB07D255DFE9FA2CD, 30},
      {0xFB23B8FFE6209552, 30},
  };
  for (const Case& c : cases) ExpectAsDivision(c.n, c.places);
  for (unsigned places = 0; places < 32; ++places) ExpectAsDivision(1, places);
}

TEST(SoftIntegerQuotient, SweepOfIntegersOfEveryLengthOverEveryPower) {
  std::mt19937_64 random(0x5EED2027);
  for (int i = 0; i < 200000; ++i) {
    const unsigned bits = 1 + static_cast<unsigned>(random() % 64);
    const std::uint64_t n = random() >> (64 - bits);
    ExpectAsDivision(n, static_cast<unsigned>(random() % 32));
    if (::testing::Test::HasFailure()) return;
  }
}

SoftExtended ByMultiplication(SoftExtended v) {
  bool overflow;
  return Multiply(v, kPowersOfTen[1], overflow);
}

void ExpectTimesTenAsMultiplication(SoftExtended v) {
  EXPECT_EQ(TimesTen(v), ByMultiplication(v))
      << Hex(v) << " x 10 gave " << Hex(TimesTen(v)) << ", want " << Hex(ByMultiplication(v));
}

TEST(SoftTimesTen, PicksOfSignificand) {
  constexpr std::uint16_t kOne = 0x3FFF;
  for (std::uint64_t significand :
       {std::uint64_t{1} << 63,  // 10 exactly, four places down
        0xCCCCCCCCCCCCCCCCu,     // just under 2^67: three places, nothing dropped
        0xCCCCCCCCCCCCCCCDu,     // just over: four places
        0xFFFFFFFFFFFFFFFFu,     // the most that rounds
        0x8000000000000001u,     // drops 010: below half
        0x8000000000000003u,     // drops 110: above half
        0x8000000000000002u,     // drops 100, a tie, kept even
        0x8000000000000006u,     // drops 100, a tie, kept odd
        0xD9E6F2E5A1F6A0F3u}) {
    ExpectTimesTenAsMultiplication({significand, kOne});
    ExpectTimesTenAsMultiplication({significand, 0x40F0});
  }
}

TEST(SoftTimesTen, SweepOfSignificandsAtTheExponentsOfTokenDigits) {
  std::mt19937_64 random(0x5EED2028);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    // 10^17 to 10^64, where the digit steps round.
    const auto exponent = static_cast<std::uint16_t>(0x3FFF + 56 + random() % 157);
    ExpectTimesTenAsMultiplication({significand, exponent});
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace coordentry::soft
