// Portable: the one decimal form of the program's numbers, the prompts' and
// the fault report's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace coordentry {

// The longest decimal form, that of the lowest 64-bit value.
inline constexpr std::size_t kLongestDecimal = 20;

// Writes the decimal form of `value` ("-" for a negative value, no leading
// zeros) so that it ends just before `end`, with kLongestDecimal bytes
// there; returns where it begins.
inline char* FormatDecimal(std::int64_t value, char* end) {
  char* start = end;
  // Work on the magnitude as unsigned, which also holds that of the lowest value.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = '-';
  return start;
}

}  // namespace coordentry
