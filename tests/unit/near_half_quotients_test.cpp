// Portable. The software arithmetic's quotient of an integer by a power of
// ten, the short step and the division alike, on quotients a few units of
// 2^-64 of the last place from half a unit or a whole one, where an error
// of one unit in the reciprocal, a lost carry or a narrower window rounds
// the wrong way. Random integers do not reach them:
// tools/make_near_half_quotients.py solves for them.
#include <cstdint>
#include <iterator>

#include <gtest/gtest.h>

#include "unit/near_half_quotients.h"
#include "support/extended_values.h"
#include "processor/soft/short_steps.h"

namespace coordentry::soft {
namespace {

using test_support::Hex;
using test_tables::kNearHalfQuotients;
using test_tables::NearHalfQuotient;

// The short step's error bound rests on the reciprocal being rounded up:
// r × s - 2^191 lies in [0, s), worked out in three words.
TEST(PowerOfTenReciprocals, AreTheCeilingOf2To191OverTheSignificand) {
  for (unsigned places = 1; places < std::size(kPowersOfTen); ++places) {
    const std::uint64_t s = kPowersOfTen[places].significand;
    const Wide r = kPowerOfTenReciprocals[places];
    const Wide low = MultiplyWide(r.low, s);
    const Wide high = MultiplyWide(r.high, s);
    const std::uint64_t middle = high.low + low.high;
    const std::uint64_t top = high.high + (middle < low.high);
    EXPECT_EQ(top, kIntegerBit) << "1e" << places;
    EXPECT_EQ(middle, 0u) << "1e" << places;
    EXPECT_LT(low.low, s) << "1e" << places;
  }
}

TEST(NearHalfQuotients, ShortStepAndDivisionRoundAsExactArithmetic) {
  for (const NearHalfQuotient& c : kNearHalfQuotients) {
    const SoftExtended shortStep = IntegerQuotient(c.n, c.places);
    const SoftExtended division = Divide(FromInteger(c.n), kPowerOfTenDivisors[c.places]);
    EXPECT_EQ(shortStep, c.quotient)
        << std::hex << c.n << " / 1e" << std::dec << c.places << ": short step " << Hex(shortStep)
        << ", want " << Hex(c.quotient);
    EXPECT_EQ(division, c.quotient)
        << std::hex << c.n << " / 1e" << std::dec << c.places << ": division " << Hex(division)
        << ", want " << Hex(c.quotient);
  }
}

}  // namespace
}  // namespace coordentry::soft
