// Portable. The check that a table of powers of ten starts at 10^0 and steps
// evenly, on the program's tables and on copies of them wrong at one entry:
// the first, the second, one inside, the last.
#include <cstddef>
#include <iterator>

#include <gtest/gtest.h>

#include "processor/soft/power_table_shape.h"

namespace coordentry::soft {
namespace {

template <std::size_t N>
struct Table {
  SoftExtended entries[N];
};

// `table` with entry `at` replaced by `value`.
template <std::size_t N>
constexpr Table<N> WrongAt(const SoftExtended (&table)[N], std::size_t at, SoftExtended value) {
  Table<N> copy{};
  for (std::size_t i = 0; i < N; ++i) copy.entries[i] = table[i];
  copy.entries[at] = value;
  return copy;
}

TEST(StepsEvenly, HoldsForTheProgramsTables) {
  EXPECT_TRUE(shape::StepsEvenly(kPowersOfTen));
  EXPECT_TRUE(shape::StepsEvenly(kPowersOfTen32));
  EXPECT_TRUE(shape::StepsEvenly(kPowersOfTen512));
}

TEST(StepsEvenly, FailsForARowWrongAtOneEntry) {
  constexpr std::size_t kLast = std::size(kPowersOfTen) - 1;
  const SoftExtended ten = kPowersOfTen[1];
  // 10^0 one factor of ten off, or off by a unit of its last place.
  EXPECT_FALSE(shape::StepsEvenly(WrongAt(kPowersOfTen, 0, ten).entries));
  EXPECT_FALSE(shape::StepsEvenly(
      WrongAt(kPowersOfTen, 0, {kPowersOfTen[0].significand + 1, kPowersOfTen[0].signExponent})
          .entries));
  EXPECT_FALSE(shape::StepsEvenly(WrongAt(kPowersOfTen32, 0, kPowersOfTen32[1]).entries));
  // The step itself, an entry inside, the last.
  EXPECT_FALSE(shape::StepsEvenly(WrongAt(kPowersOfTen, 1, kPowersOfTen[2]).entries));
  EXPECT_FALSE(shape::StepsEvenly(WrongAt(kPowersOfTen, 17, kPowersOfTen[18]).entries));
  EXPECT_FALSE(shape::StepsEvenly(WrongAt(kPowersOfTen, kLast, kPowersOfTen32[1]).entries));
  EXPECT_FALSE(shape::StepsEvenly(
      WrongAt(kPowersOfTen512, std::size(kPowersOfTen512) - 1, kPowersOfTen512[1]).entries));
}

}  // namespace
}  // namespace coordentry::soft
