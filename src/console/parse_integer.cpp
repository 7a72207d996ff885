// Portable: the integer grammar of the count, decimal or hexadecimal.
#include "console/number_parsing.h"

namespace coordentry {
namespace {

constexpr ParsedInteger kMalformed{0, false};

int HexDigit(unsigned char byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return -1;
}

// Up to 16 significant digits: a digit that arrives when the value already
// needs more than 60 bits would push bits out of the top.
ParsedInteger ParseHex(const unsigned char* digits, std::size_t count, bool negative) {
  if (count == 0) return kMalformed;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    int digit = HexDigit(digits[i]);
    // Leading zeros leave the value at 0, so they never count towards the 16 digits.
    if (digit < 0 || value >> 60 != 0) return kMalformed;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  // $FFFFFFFFFFFFFFFF reads as -1, and with a minus sign as 1.
  if (negative) value = 0 - value;  // modulo 2 to the 64
  return {static_cast<std::int64_t>(value), true};
}

ParsedInteger ParseDecimal(const unsigned char* digits, std::size_t count, bool negative) {
  if (count == 0) return kMalformed;
  // The magnitude may reach 2^63 only with a minus sign.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return kMalformed;
    std::uint64_t digit = digits[i] - '0';
    // Tested before multiplying, so the product cannot wrap: after 922337203685477580 a digit 8
    // passes only with a minus sign.
    if (value > (limit - digit) / 10) return kMalformed;
    value = value * 10 + digit;
  }
  // Negated while unsigned, since 2^63 has no positive signed form.
  if (negative) value = 0 - value;
  return {static_cast<std::int64_t>(value), true};
}

}  // namespace

ParsedInteger ParseInteger(const unsigned char* token, std::size_t length) {
  std::size_t i = 0;
  bool negative = false;
  if (token[0] == '+' || token[0] == '-') {
    negative = token[0] == '-';
    i = 1;
  }
  const unsigned char* rest = token + i;
  // Zero after a lone sign; the length tests below then keep rest[0] unread, and ParseDecimal
  // refuses the empty run.
  std::size_t left = length - i;
  if (left >= 1 && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    return ParseHex(rest + 1, left - 1, negative);
  }
  if (left >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    return ParseHex(rest + 2, left - 2, negative);
  }
  return ParseDecimal(rest, left, negative);
}

}  // namespace coordentry
