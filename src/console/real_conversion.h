// Portable: ParseReal's algorithm, once, over an arithmetic: a type with the
// conversion's steps and its constants (X87Arithmetic, SoftArithmetic). The
// program instantiates it with its own arithmetic; a test may instantiate it
// with both and compare.
#pragma once

#include <array>
#include <bit>

#include "console/byte_order.h"
#include "console/number_parsing.h"
#include "processor/soft/power_table_shape.h"

namespace coordentry::real_conversion {

// From this total exponent on, a real is infinite or zero whatever its
// digits; below it the three tables reach every power.
using soft::kScaleLimit;

inline bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// 10^17: v × 10 + 9 stays below 2^63.
inline constexpr std::uint64_t kExactLimit = 100000000000000000;

// Rounded steps start from v of at least 10^17, and each makes v at least 10
// times larger; after three v is at least 10^20, so v × 10 is at least 10^21,
// above 2^69, and its last place at least 2^6. A digit, at most 9, is less
// than half of that: the sum rounds back to the product, and is left out.
inline constexpr int kStepsThatAdd = 3;

// While the value stays below 10^18, v × 10 + d is exact in the extended
// format, so whole integer arithmetic gives the very same value; past that
// each step is rounded in the extended format.
template <class Arithmetic>
class MantissaDigits {
  using Real = typename Arithmetic::Value;

 public:
  void Add(unsigned char digit) {
    const unsigned d = digit - '0';
    if (steps_ == 0) {
      if (exact_ < kExactLimit) {
        exact_ = exact_ * 10 + d;
        return;
      }
      rounded_ = Arithmetic::FromInteger(exact_);
    }
    if (steps_ < kStepsThatAdd) {
      rounded_ = Arithmetic::MultiplyAddDigit(rounded_, d);
      ++steps_;
    } else {
      rounded_ = Arithmetic::TimesTen(rounded_);
    }
  }

  Real Value() const { return steps_ != 0 ? rounded_ : Arithmetic::FromInteger(exact_); }

 private:
  std::uint64_t exact_ = 0;
  Real rounded_ = Arithmetic::Zero();
  int steps_ = 0;  // rounded steps, counted up to kStepsThatAdd
};

template <class Arithmetic>
typename Arithmetic::Value Scale(typename Arithmetic::Value value, std::int64_t exponent) {
  using A = Arithmetic;
  static_assert(std::size(A::kPowersOfTen) == soft::kLowCount &&
                std::size(A::kPowersOfTen32) == soft::kMiddleCount &&
                std::size(A::kPowersOfTen512) == soft::kHighCount);
  if (exponent == 0) return value;
  if (exponent >= kScaleLimit) return A::Infinity();
  if (exponent <= -kScaleLimit) return A::Zero();
  const std::int64_t n = exponent < 0 ? -exponent : exponent;
  // The factors in their order; an index 0 stands for 10^0, which is skipped.
  const std::int64_t low = n % soft::kMiddleStep;
  const std::int64_t middle = n / soft::kMiddleStep % soft::kMiddleCount;
  const std::int64_t high = n / soft::kHighStep;
  if (exponent > 0) {
    if (low != 0) value = A::Multiply(value, A::kPowersOfTen[low]);
    if (middle != 0) value = A::Multiply(value, A::kPowersOfTen32[middle]);
    if (high != 0) value = A::Multiply(value, A::kPowersOfTen512[high]);
  } else {
    if (low != 0) value = A::Divide(value, A::kPowersOfTen[low]);
    if (middle != 0) value = A::Divide(value, A::kPowersOfTen32[middle]);
    if (high != 0) value = A::Divide(value, A::kPowersOfTen512[high]);
  }
  return value;
}

// Short digit runs, eight bytes at a time. A token of the usual kind (a
// few integer and fraction digits) is taken with a handful of branches that
// do not depend on how many digits it has, which keeps the processor from
// guessing wrong at every token. The words are loaded little-endian on any
// machine; `order` is the machine's byte order (a test may give the other).

// `ended`: the byte at `length` is one that no number holds, and eight
// bytes may be loaded from any place up to it (the reader's block, with a
// zero after the delivered bytes). A run of digits then stops there by
// itself, and the words need no mask: 48 instructions a token, 3% of a
// whole run.

// The bytes p[0..8) as a little-endian word, those from `length` on zero
// (or, `ended`, as they are). Reads whole eight bytes when `readable` allows
// it, else only the bytes there are, in overlapping pieces. Always inlined,
// into the short path that every usual token takes.
template <std::endian order = std::endian::native, bool ended = false>
[[gnu::always_inline]] inline std::uint64_t LoadUpToEight(const unsigned char* p,
                                                          std::size_t length,
                                                          std::size_t readable) {
  if constexpr (ended) return LoadLittleEndian<std::uint64_t, order>(p);
  std::uint64_t word = 0;
  if (readable >= 8) {
    word = LoadLittleEndian<std::uint64_t, order>(p);
  } else if (readable >= 4) {
    const auto low = LoadLittleEndian<std::uint32_t, order>(p);
    const auto high = LoadLittleEndian<std::uint32_t, order>(p + readable - 4);
    word = low | std::uint64_t{high} << (8 * (readable - 4));
  } else if (readable != 0) {
    word = p[0] | std::uint64_t{p[readable / 2]} << (8 * (readable / 2)) |
           std::uint64_t{p[readable - 1]} << (8 * (readable - 1));
  }
  // The low 8 × length bits, or all 64, kept without a branch.
  const unsigned bits = 8 * static_cast<unsigned>(length < 8 ? length : 8);
  const std::uint64_t keep = ~(~std::uint64_t{0} << (bits & 63)) | (0 - std::uint64_t{bits >> 6});
  return word & keep;
}

struct DigitRun {
  unsigned count;       // leading decimal digits, 0 to 8
  std::uint32_t value;  // those digits as a number
};

// The leading decimal digits of `word`. A zero byte is no digit, so the run
// stops where the loaded bytes stop.
// How many decimal digits `word` begins with, 0 to 8.
inline unsigned LeadingDigitCount(std::uint64_t word) {
  // A byte is flagged unless it lies in '0'..'9'. Carries and borrows start
  // only at a flagged byte, so the lowest flag is always a true one.
  const std::uint64_t flags = ((word + 0x46 * kEveryByte) | (word - 0x30 * kEveryByte)) &
                              (0x80 * kEveryByte);
  return static_cast<unsigned>(std::countr_zero(flags)) / 8;  // 8 without a flag
}

// The first `count` bytes of `word`, digits, as their values moved to the
// top of a word: the zero bytes below them are leading zeros of an
// eight-digit number. No digits leave none.
inline std::uint64_t TopDigits(std::uint64_t word, unsigned count) {
  const std::uint64_t digits = (word - 0x30 * kEveryByte) << ((64 - 8 * count) & 63);
  return digits & (0 - std::uint64_t{count != 0});
}

// The eight-digit number whose digit values are the bytes of `digits`, the
// first (the most significant) in byte 0.
inline std::uint32_t EightDigitsValue(std::uint64_t digits) {
  digits = digits * 10 + (digits >> 8);  // pairs of digits
  digits = (((digits & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((digits >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
  return static_cast<std::uint32_t>(digits);
}

// The leading decimal digits of `word`. A zero byte is no digit, so the run
// stops where the loaded bytes stop.
inline DigitRun LeadingDigits(std::uint64_t word) {
  const unsigned count = LeadingDigitCount(word);
  return {count, EightDigitsValue(TopDigits(word, count))};
}

// 10^0 to 10^19, every power below 2^64.
inline constexpr auto kWholePowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();

// The most digits whose value the short path holds: below 10^19.
inline constexpr unsigned kShortDigits = 19;

// A token's mantissa: its digits, integer and fraction digits together, as
// one integer, and where it ends.
struct Mantissa {
  unsigned digitCount;     // past kShortDigits, at least 20
  std::uint64_t digits;    // the digits' integer, while digitCount is at most kShortDigits
  unsigned fractionCount;  // digits after the point
  std::size_t end;         // the index after the mantissa
};

struct LongDigitRun {
  unsigned count;
  std::uint64_t value;
};

// The leading decimal digits of p[0..length), eight at a time, up to some
// past kShortDigits.
template <std::endian order, bool ended>
inline LongDigitRun LeadingDigitsOf(const unsigned char* p, std::size_t length,
                                    std::size_t readable) {
  LongDigitRun run = {0, 0};
  for (;;) {
    const std::size_t at = run.count;
    const DigitRun part =
        LeadingDigits(LoadUpToEight<order, ended>(p + at, length - at, readable - at));
    run.value = run.value * kWholePowersOfTen[part.count] + part.value;
    run.count += part.count;
    if (part.count < 8 || run.count > kShortDigits) return run;
  }
}

// The mantissa of any token, however many digits it has. Out of line: the
// usual token has at most eight in each part.
template <std::endian order, bool ended>
[[gnu::noinline]] Mantissa LongMantissa(const unsigned char* p, std::size_t length,
                                        std::size_t readable) {
  const LongDigitRun whole = LeadingDigitsOf<order, ended>(p, length, readable);
  std::size_t i = whole.count;
  i += i < length && p[i] == '.';
  const LongDigitRun fraction = LeadingDigitsOf<order, ended>(p + i, length - i, readable - i);
  // Past 19 digits the sum is no value, and not used.
  const std::uint64_t power =
      kWholePowersOfTen[fraction.count <= kShortDigits ? fraction.count : 0];
  return {whole.count + fraction.count, whole.value * power + fraction.value, fraction.count,
          i + fraction.count};
}

// What ConvertShortReal answers, with `longRuns` false, for a token with a
// run of eight digits, which LongMantissa must take.
inline constexpr std::size_t kLongRuns = ~std::size_t{0};
inline constexpr unsigned kLongRunsMark = ~0u;  // digitCount of such a mantissa

// The mantissa of a token whose parts have at most seven digits each, from
// a word or two, in one conversion when they have eight in all; else
// LongMantissa, or with `longRuns` false a mantissa marked kLongRunsMark:
// the caller then makes no call and saves no register. Without a point the
// fraction is a run of no digits, so that no branch depends on whether
// there is one.
template <std::endian order, bool ended, bool longRuns = true>
[[gnu::always_inline]] inline Mantissa ShortMantissa(const unsigned char* p, std::size_t length,
                                                     std::size_t readable) {
  const std::uint64_t word = LoadUpToEight<order, ended>(p, length, readable);
  const unsigned whole = LeadingDigitCount(word);
  const unsigned i = whole + (whole < length && p[whole] == '.');
  // A token of eight bytes at most has its fraction in the word already.
  std::uint64_t fractionWord = 0;
  if (ended || length > 8) {
    fractionWord = LoadUpToEight<order, ended>(p + i, length - i, readable - i);
  } else if (i < 8) {
    fractionWord = word >> (8 * i);
  }
  const unsigned fraction = LeadingDigitCount(fractionWord);
  const std::uint64_t wholeDigits = TopDigits(word, whole);
  const std::uint64_t fractionDigits = TopDigits(fractionWord, fraction);
  // Eight whole digits and no fraction are the number; eight fraction digits
  // may go on.
  if (whole + fraction > 8 || fraction == 8) [[unlikely]] {
    if (whole == 8 || fraction == 8) {
      if constexpr (!longRuns) return {kLongRunsMark, 0, 0, 0};
      return LongMantissa<order, ended>(p, length, readable);
    }
    return {whole + fraction,
            std::uint64_t{EightDigitsValue(wholeDigits)} * kWholePowersOfTen[fraction] +
                EightDigitsValue(fractionDigits),
            fraction, i + fraction};
  }
  // At most eight digits in all: the whole digits go just above the
  // fraction's, one number of one conversion: 17 instructions a token, 2% of
  // a whole run.
  return {whole + fraction, EightDigitsValue(fractionDigits | wholeDigits >> (8 * fraction)),
          fraction, i + fraction};
}

// The short token: at most 19 mantissa digits, integer and fraction digits
// together, and a total exponent T within the low table of powers (|T|
// below its count), from just after its sign, in `length` bytes: the index
// just past it, or 0 for any other token, which the long path takes. The
// bytes from that index on play no part: the caller knows whether the token
// ends there.
//
// Why this gives the very bits of the digit-by-digit rule, in either
// arithmetic: below 10^19 < 2^64 every step v × 10 + d of that rule is exact
// in a 64-bit significand (the value so far, times ten, plus a digit, stays
// below 10^19), so after the last digit v is the digits' integer D exactly,
// as the integer arithmetic here has it. With |T| in the low table the
// scaling is a single rounded step, D times or over 10^|T| from that table
// (the middle and high factors are 10^0, skipped), which is the step taken
// here, in the same arithmetic. The sign then goes on exactly.
//
// Its branches do not depend on how many digits the token has (up to eight
// in all) nor on whether it has a point: a missing fraction is read as
// a run of no digits. Always inlined: the value stays in a register on its
// way to the sign.
template <class Arithmetic, std::endian order, bool ended, bool longRuns = true>
[[gnu::always_inline]] inline std::size_t ParseShortReal(const unsigned char* p, std::size_t length,
                                                         std::size_t readable,
                                                         typename Arithmetic::Value& value) {
  const Mantissa mantissa = ShortMantissa<order, ended, longRuns>(p, length, readable);
  if (!longRuns && mantissa.digitCount == kLongRunsMark) return kLongRuns;
  const std::uint64_t digits = mantissa.digits;
  std::size_t i = mantissa.end;
  std::int64_t scale = -static_cast<std::int64_t>(mantissa.fractionCount);
  if (i < length && (p[i] == 'E' || p[i] == 'e')) {
    ++i;
    const bool exponentNegative = i < length && p[i] == '-';
    i += i < length && (p[i] == '+' || p[i] == '-');
    const DigitRun exponent =
        LeadingDigits(LoadUpToEight<order, ended>(p + i, length - i, readable - i));
    if (exponent.count == 0 || exponent.count == 8) return 0;
    scale += exponentNegative ? -std::int64_t{exponent.value} : std::int64_t{exponent.value};
    i += exponent.count;
  }
  if (mantissa.digitCount > kShortDigits || scale <= -soft::kLowCount || scale >= soft::kLowCount) {
    return 0;
  }
  value = scale <= 0 ? Arithmetic::Quotient(digits, static_cast<unsigned>(-scale))
                     : Arithmetic::Multiply(Arithmetic::FromInteger(digits),
                                            Arithmetic::kPowersOfTen[scale]);
  return i;
}

// The short token's longest form: a sign, 19 digits, the point, the
// exponent letter, its sign and seven digits. The token limit never cuts one.
static_assert(1 + kShortDigits + 1 + 1 + 1 + 7 <= kRealTokenLimit);

// A short token from its first byte, sign and all: as ParseShortReal, the
// index just past it (with its value) or 0 (or kLongRuns). The reader takes
// it so where it lies, its end found by the same pass that reads its digits.
template <class Arithmetic, std::endian order = std::endian::native, bool ended = false,
          bool longRuns = true>
[[gnu::always_inline]] inline std::size_t ConvertShortReal(const unsigned char* token,
                                                           std::size_t length, std::size_t readable,
                                                           typename Arithmetic::Value& value) {
  const bool negative = token[0] == '-';
  const std::size_t i = negative || token[0] == '+' ? 1 : 0;
  const std::size_t end = ParseShortReal<Arithmetic, order, ended, longRuns>(token + i, length - i,
                                                                             readable - i, value);
  if (end == 0 || end == kLongRuns) return end;
  value = Arithmetic::ApplySign(value, negative);
  Arithmetic::SurfacePendingTrap(value);
  return i + end;
}

// Any token, digit by digit, from just after its sign at `i`. Out of line, so
// that the short path above keeps its few registers.
template <class Arithmetic>
[[gnu::noinline]] typename Arithmetic::Value ParseLongReal(const unsigned char* token,
                                                           std::size_t length, std::size_t i,
                                                           bool negative, bool& wellFormed) {
  wellFormed = false;
  MantissaDigits<Arithmetic> mantissa;
  while (i < length && IsDigit(token[i])) mantissa.Add(token[i++]);
  std::int64_t fractionDigits = 0;
  if (i < length && token[i] == '.') {
    ++i;
    while (i < length && IsDigit(token[i])) {
      mantissa.Add(token[i++]);
      ++fractionDigits;
    }
  }
  auto value = mantissa.Value();

  std::int64_t exponent = 0;
  if (i < length && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < length && (token[i] == '+' || token[i] == '-')) {
      exponentNegative = token[i] == '-';
      ++i;
    }
    if (i == length || !IsDigit(token[i])) return Arithmetic::Zero();
    // Past the scale limit every exponent acts alike, so holding it there
    // keeps its full value's effect without overflowing.
    while (i < length && IsDigit(token[i])) {
      if (exponent < 10 * kScaleLimit) exponent = exponent * 10 + (token[i] - '0');
      ++i;
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (i != length) return Arithmetic::Zero();

  value = Arithmetic::ApplySign(Scale<Arithmetic>(value, exponent - fractionDigits), negative);
  Arithmetic::SurfacePendingTrap(value);
  wellFormed = true;
  return value;
}

// ParseReal in `Arithmetic`, on a machine of byte order `order`; with
// `shortPath` false every token is taken digit by digit (a test compares).
// The value comes back alone and the flag apart, so that on the x87 the
// value stays in its register.
template <class Arithmetic, std::endian order = std::endian::native, bool shortPath = true>
typename Arithmetic::Value ConvertReal(const unsigned char* token, std::size_t length,
                                       std::size_t readable, bool& wellFormed) {
  const bool negative = token[0] == '-';
  const std::size_t i = negative || token[0] == '+' ? 1 : 0;
  if (i == length) {  // a sign alone
    wellFormed = false;
    return Arithmetic::Zero();
  }

  typename Arithmetic::Value shortValue = Arithmetic::Zero();
  if (shortPath &&
      ConvertShortReal<Arithmetic, order>(token, length, readable, shortValue) == length) {
    wellFormed = true;
    return shortValue;
  }
  return ParseLongReal<Arithmetic>(token, length, i, negative, wellFormed);
}

// The value and the flag together, for a test that looks at both.
template <class Arithmetic, std::endian order = std::endian::native, bool shortPath = true>
ParsedRealOf<typename Arithmetic::Value> ConvertReal(const unsigned char* token, std::size_t length,
                                                     std::size_t readable) {
  ParsedRealOf<typename Arithmetic::Value> parsed;
  parsed.value =
      ConvertReal<Arithmetic, order, shortPath>(token, length, readable, parsed.wellFormed);
  return parsed;
}

}  // namespace coordentry::real_conversion
