// Plain reference readings of the two number grammars, written apart from the
// program's parsers: a real token split into its parts, and an integer token
// worked out in 128-bit arithmetic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace coordentry::oracle {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

struct RealParts {
  bool wellFormed = false;
  bool negative = false;
  std::string digits;  // integer and fraction digits, in order
  std::int64_t fractionDigits = 0;
  std::int64_t exponent = 0;  // held at +-kExponentCeiling past that
};

// Far beyond every total exponent that still scales: holding an exponent
// here changes no result.
inline constexpr std::int64_t kExponentCeiling = 1'000'000'000'000;

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

inline RealParts ReadRealParts(std::string_view token) {
  RealParts parts;
  std::size_t i = 0;
  const std::size_t n = token.size();
  if (n == 0) return parts;
  if (token[0] == '+' || token[0] == '-') {
    parts.negative = token[0] == '-';
    if (n == 1) return parts;
    i = 1;
  }
  while (i < n && IsDecimalDigit(token[i])) parts.digits += token[i++];
  if (i < n && token[i] == '.') {
    ++i;
    while (i < n && IsDecimalDigit(token[i])) {
      parts.digits += token[i++];
      ++parts.fractionDigits;
    }
  }
  if (i < n && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (token[i] == '+' || token[i] == '-')) negativeExponent = token[i++] == '-';
    std::size_t first = i;
    std::int64_t value = 0;
    while (i < n && IsDecimalDigit(token[i])) {
      value = value * 10 + (token[i++] - '0');
      if (value > kExponentCeiling) value = kExponentCeiling;
    }
    if (i == first) return parts;
    parts.exponent = negativeExponent ? -value : value;
  }
  parts.wellFormed = i == n;
  return parts;
}

struct IntegerReading {
  bool wellFormed = false;
  std::int64_t value = 0;
};

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal: the signed value must fit in 64 bits. Hexadecimal: at most 16
// significant digits, the 64 bits as two's complement, a minus sign negating
// modulo 2 to the 64.
inline IntegerReading ReadIntegerToken(std::string_view token) {
  IntegerReading reading;
  std::size_t i = 0;
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    i = 1;
  }
  std::string_view body = token.substr(i);
  bool hex = false;
  if (!body.empty() && (body[0] == '$' || body[0] == 'x' || body[0] == 'X')) {
    hex = true;
    body.remove_prefix(1);
  } else if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
    hex = true;
    body.remove_prefix(2);
  }
  if (body.empty()) return reading;
  if (hex) {
    UInt128 value = 0;
    int significant = 0;
    for (char c : body) {
      int digit = HexValue(c);
      if (digit < 0) return reading;
      if (significant > 0 || digit != 0) ++significant;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    if (significant > 16) return reading;
    std::uint64_t bits = static_cast<std::uint64_t>(value);
    if (negative) bits = ~bits + 1;
    reading.value = static_cast<std::int64_t>(bits);
  } else {
    Int128 magnitude = 0;
    for (char c : body) {
      if (!IsDecimalDigit(c)) return reading;
      // 32 bytes at most: 31 digits stay far inside 128 bits.
      magnitude = magnitude * 10 + (c - '0');
    }
    Int128 value = negative ? -magnitude : magnitude;
    const Int128 lowest = -(static_cast<Int128>(1) << 63);
    const Int128 highest = (static_cast<Int128>(1) << 63) - 1;
    if (value < lowest || value > highest) return reading;
    reading.value = static_cast<std::int64_t>(value);
  }
  reading.wellFormed = true;
  return reading;
}

}  // namespace coordentry::oracle
