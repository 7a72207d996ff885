// The scaling constants against MPFR's correctly rounded powers of ten: those
// the program's arithmetic computes with, made from the tables of bits.
#include <iterator>

#include <gtest/gtest.h>

#include "mpfr_model.h"
#include "processor/extended_real.h"

namespace coordentry::oracle {
namespace {

template <class Table>
void ExpectTable(const Table& table, unsigned step) {
  for (unsigned i = 0; i < std::size(table); ++i) {
    const ExtendedBits want = NearestPowerOfTen(i * step);
    const auto got = coordentry::BitsOf(table[i]);
    EXPECT_EQ(got.significand, want.significand) << "1e" << i * step;
    EXPECT_EQ(got.signExponent, want.signAndExponent) << "1e" << i * step;
  }
}

TEST(PowersOfTen, EveryConstantIsTheNearestExtendedValue) {
  using A = ExtendedArithmetic;
  static_assert(std::size(A::kPowersOfTen) == 32);
  static_assert(std::size(A::kPowersOfTen32) == 16);
  static_assert(std::size(A::kPowersOfTen512) == 10);
  ExpectTable(A::kPowersOfTen, 1);
  ExpectTable(A::kPowersOfTen32, 32);
  ExpectTable(A::kPowersOfTen512, 512);
}

}  // namespace
}  // namespace coordentry::oracle
