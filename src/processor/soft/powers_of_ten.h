// Portable: the powers of ten that scale a real, each the nearest extended
// value, and the same as divisors with their reciprocals made at compile time.
#pragma once

#include <array>
#include <cstddef>

#include "processor/soft/powers_of_ten_bits.h"
#include "processor/soft/soft_extended.h"

namespace coordentry::soft {

template <std::size_t N>
constexpr std::array<SoftDivisor, N> Divisors(const SoftExtended (&powers)[N]) {
  std::array<SoftDivisor, N> divisors{};
  for (std::size_t i = 0; i < N; ++i) divisors[i] = Divisor(powers[i]);
  return divisors;
}

inline constexpr auto kPowerOfTenDivisors = Divisors(kPowersOfTen);
inline constexpr auto kPowerOfTenDivisors32 = Divisors(kPowersOfTen32);
inline constexpr auto kPowerOfTenDivisors512 = Divisors(kPowersOfTen512);

}  // namespace coordentry::soft
