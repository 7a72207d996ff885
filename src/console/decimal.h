// Portable: the one decimal form of the program's numbers, the prompts' and
// the fault report's.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace coordentry {

// The longest decimal form, that of the lowest 64-bit value.
inline constexpr std::size_t kLongestDecimal = 20;

namespace decimal_detail {

// The magnitude as unsigned, which also holds that of the lowest value.
constexpr std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// The two digits of each value below 100, side by side.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `magnitude`, most significant first, ending just before `end`;
// returns where they begin. Two at a time, half the divisions: 22
// instructions a triangle fewer than one at a time.
inline char* PutDigitsBefore(std::uint64_t magnitude, char* end) {
  while (magnitude >= 100) {
    const char* pair = kDigitPairs + 2 * (magnitude % 100);
    magnitude /= 100;
    end -= 2;
    end[0] = pair[0];
    end[1] = pair[1];
  }
  if (magnitude >= 10) {
    const char* pair = kDigitPairs + 2 * magnitude;
    end -= 2;
    end[0] = pair[0];
    end[1] = pair[1];
  } else {
    *--end = static_cast<char>('0' + magnitude);
  }
  return end;
}

// The powers of ten that fit in 64 bits.
inline constexpr std::uint64_t kPowersOfTen[] = {1,
                                                 10,
                                                 100,
                                                 1000,
                                                 10000,
                                                 100000,
                                                 1000000,
                                                 10000000,
                                                 100000000,
                                                 1000000000,
                                                 10000000000,
                                                 100000000000,
                                                 1000000000000,
                                                 10000000000000,
                                                 100000000000000,
                                                 1000000000000000,
                                                 10000000000000000,
                                                 100000000000000000,
                                                 1000000000000000000,
                                                 10000000000000000000u};

// How many digits `magnitude` has: 1 for zero. From its bit width (1233 /
// 4096 is just above log10 2) and one comparison: 20 instructions a
// triangle fewer than dividing by ten until it runs out.
constexpr std::size_t DigitCount(std::uint64_t magnitude) {
  const std::uint64_t nonzero = magnitude | 1;
  const auto guess = static_cast<std::size_t>(std::bit_width(nonzero)) * 1233 >> 12;
  return guess + 1 - (nonzero < kPowersOfTen[guess] ? 1 : 0);
}

}  // namespace decimal_detail

// Writes the decimal form of `value` ("-" for a negative value, no leading
// zeros) so that it ends just before `end`, with kLongestDecimal bytes
// there; returns where it begins.
inline char* FormatDecimal(std::int64_t value, char* end) {
  char* start = decimal_detail::PutDigitsBefore(decimal_detail::Magnitude(value), end);
  if (value < 0) *--start = '-';
  return start;
}

// Writes the same form from `start` on, with kLongestDecimal bytes there;
// returns its length.
inline std::size_t FormatDecimalAt(std::int64_t value, char* start) {
  const std::uint64_t magnitude = decimal_detail::Magnitude(value);
  const std::size_t length = (value < 0 ? 1 : 0) + decimal_detail::DigitCount(magnitude);
  decimal_detail::PutDigitsBefore(magnitude, start + length);
  if (value < 0) *start = '-';
  return length;
}

}  // namespace coordentry
