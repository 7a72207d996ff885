#include <limits>

#include "console/number_parsing.h"

namespace coordentry {
namespace {

#include "console/powers_of_ten.inc"

// From this total exponent on, a real is infinite or zero whatever its
// digits; below it the three tables reach every power.
constexpr std::int64_t kScaleLimit = 5120;

bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

Extended Scale(Extended value, std::int64_t exponent) {
  if (exponent == 0) return value;
  if (exponent >= kScaleLimit) return std::numeric_limits<Extended>::infinity();
  if (exponent <= -kScaleLimit) return 0.0L;
  std::int64_t n = exponent < 0 ? -exponent : exponent;
  const Extended factors[3] = {kPowersOfTen[n % 32], kPowersOfTen32[(n / 32) % 16],
                               kPowersOfTen512[n / 512]};
  for (Extended factor : factors) {
    if (factor == 1.0L) continue;
    if (exponent > 0) {
      value *= factor;
    } else {
      value /= factor;
    }
  }
  return value;
}

}  // namespace

ParsedReal ParseReal(const unsigned char* token, std::size_t length) {
  constexpr ParsedReal kMalformed{0.0L, false};
  std::size_t i = 0;
  bool negative = false;
  if (token[0] == '+' || token[0] == '-') {
    negative = token[0] == '-';
    if (length == 1) return kMalformed;
    i = 1;
  }

  Extended value = 0.0L;
  while (i < length && IsDigit(token[i])) {
    value = value * 10.0L;
    value = value + static_cast<Extended>(token[i] - '0');
    ++i;
  }
  std::int64_t fractionDigits = 0;
  if (i < length && token[i] == '.') {
    ++i;
    while (i < length && IsDigit(token[i])) {
      value = value * 10.0L;
      value = value + static_cast<Extended>(token[i] - '0');
      ++fractionDigits;
      ++i;
    }
  }

  std::int64_t exponent = 0;
  if (i < length && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < length && (token[i] == '+' || token[i] == '-')) {
      exponentNegative = token[i] == '-';
      ++i;
    }
    if (i == length || !IsDigit(token[i])) return kMalformed;
    // Past the scale limit every exponent acts alike, so holding it there
    // keeps its full value's effect without overflowing.
    while (i < length && IsDigit(token[i])) {
      if (exponent < 10 * kScaleLimit) exponent = exponent * 10 + (token[i] - '0');
      ++i;
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (i != length) return kMalformed;

  value = Scale(value, exponent - fractionDigits);
  if (negative) value = -value;
  RaisePendingTrap(value);
  return {value, true};
}

}  // namespace coordentry
