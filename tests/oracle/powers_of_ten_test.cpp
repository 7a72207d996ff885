// The scaling constants against MPFR's correctly rounded powers of ten.
#include <cstring>

#include <gtest/gtest.h>

#include "mpfr_model.h"
#include "processor/extended_real.h"

namespace coordentry::oracle {
namespace {

namespace tables {
#include "console/powers_of_ten.inc"
}  // namespace tables

ExtendedBits BitsOf(Extended value) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return bits;
}

template <std::size_t N>
void ExpectTable(const Extended (&table)[N], unsigned step) {
  for (unsigned i = 0; i < N; ++i) {
    ExtendedBits want = NearestPowerOfTen(i * step);
    ExtendedBits got = BitsOf(table[i]);
    EXPECT_EQ(got.significand, want.significand) << "1e" << i * step;
    EXPECT_EQ(got.signAndExponent, want.signAndExponent) << "1e" << i * step;
  }
}

TEST(PowersOfTen, EveryConstantIsTheNearestExtendedValue) {
  static_assert(std::size(tables::kPowersOfTen) == 32);
  static_assert(std::size(tables::kPowersOfTen32) == 16);
  static_assert(std::size(tables::kPowersOfTen512) == 10);
  ExpectTable(tables::kPowersOfTen, 1);
  ExpectTable(tables::kPowersOfTen32, 32);
  ExpectTable(tables::kPowersOfTen512, 512);
}

}  // namespace
}  // namespace coordentry::oracle
