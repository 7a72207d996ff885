#include <limits>

#include "console/number_parsing.h"

namespace coordentry {
namespace {

#include "console/powers_of_ten.inc"

// From this total exponent on, a real is infinite or zero whatever its
// digits; below it the three tables reach every power.
constexpr std::int64_t kScaleLimit = 5120;

bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

constexpr std::uint64_t kExactLimit = 100000000000000000;  // 10^17: v × 10 + 9 stays below 2^63

class MantissaDigits {
 public:
  void Add(unsigned char digit) {
    const unsigned d = digit - '0';
    if (!rounding_ && exact_ < kExactLimit) {
      exact_ = exact_ * 10 + d;
      return;
    }
    if (!rounding_) {
      rounded_ = static_cast<Extended>(static_cast<std::int64_t>(exact_));
      rounding_ = true;
    }
    rounded_ = rounded_ * 10.0L;
    rounded_ = rounded_ + static_cast<Extended>(d);
  }

  Extended Value() const {
    return rounding_ ? rounded_ : static_cast<Extended>(static_cast<std::int64_t>(exact_));
  }

 private:
  std::uint64_t exact_ = 0;
  Extended rounded_ = 0.0L;
  bool rounding_ = false;
};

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

  // While the value stays below 10^18, v × 10 + d is exact in the extended
  // format, so whole integer arithmetic gives the very same value; past that
  // each step is rounded in the extended format.
  MantissaDigits mantissa;
  while (i < length && IsDigit(token[i])) mantissa.Add(token[i++]);
  std::int64_t fractionDigits = 0;
  if (i < length && token[i] == '.') {
    ++i;
    while (i < length && IsDigit(token[i])) {
      mantissa.Add(token[i++]);
      ++fractionDigits;
    }
  }
  Extended value = mantissa.Value();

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
