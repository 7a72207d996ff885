// A token's conversion to a double, step for step as the parser takes it, in
// the x87's long double beside the software extended arithmetic: coordinates
// (one division), 17-digit tokens, 64-digit tokens (a chain of digit steps).
// Each twice: tokens independent of one another, which lets the processor
// overlap their conversions, and chained, each token's digits waiting for
// the last result (as where a conversion's wait is exposed), which measures
// one conversion from start to end.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "processor/extended_real.h"
#include "processor/soft/powers_of_ten.h"
#include "processor/soft/soft_extended.h"

namespace {

// The x87's constants, made from the same bits.
namespace x87_tables {
using coordentry::X87Arithmetic;
constexpr const auto& kPowersOfTen = X87Arithmetic::kPowersOfTen;
constexpr const auto& kPowersOfTen32 = X87Arithmetic::kPowersOfTen32;
constexpr const auto& kPowersOfTen512 = X87Arithmetic::kPowersOfTen512;
}  // namespace x87_tables

// A power of ten by its table (10^i, 10^32i, 10^512i) and index.
struct Factor {
  bool divide;
  int table;
  int index;
};

// A token as the parser takes it apart: its digits below 10^18 taken whole,
// the digits after them one step each, the scaling factors, the sign.
struct Token {
  std::uint64_t whole;
  const char* stepped;
  std::vector<Factor> factors;
  bool negative;
};

struct Converted {
  double value;
  bool overflow;
};

struct X87Arithmetic {
  using Value = long double;
  static Value FromInteger(std::uint64_t n) {
    return static_cast<Value>(static_cast<std::int64_t>(n));  // as the parser: below 2^63
  }
  static Value MultiplyAddDigit(Value v, unsigned digit) { return v * 10.0L + digit; }
  // The x87 traps on overflow by itself.
  static Value Scale(Value v, const Factor& f, bool&) {
    static constexpr const Value* kTables[] = {x87_tables::kPowersOfTen.data(),
                                               x87_tables::kPowersOfTen32.data(),
                                               x87_tables::kPowersOfTen512.data()};
    const Value power = kTables[f.table][f.index];
    return f.divide ? v / power : v * power;
  }
  static Value Negate(Value a) { return -a; }
  static double Narrow(Value a, bool&) { return static_cast<double>(a); }
};

struct SoftArithmetic {
  using Value = coordentry::soft::SoftExtended;
  static Value FromInteger(std::uint64_t n) { return coordentry::soft::FromInteger(n); }
  static Value MultiplyAddDigit(Value v, unsigned digit) {
    return coordentry::soft::MultiplyAddDigit(v, digit);
  }
  static Value Scale(Value v, const Factor& f, bool& overflow) {
    using namespace coordentry::soft;
    static constexpr const SoftDivisor* kDivisors[] = {
        kPowerOfTenDivisors.data(), kPowerOfTenDivisors32.data(), kPowerOfTenDivisors512.data()};
    if (f.divide) return Divide(v, kDivisors[f.table][f.index]);
    bool step;
    const Value product = Multiply(v, kDivisors[f.table][f.index].value, step);
    overflow |= step;
    return product;
  }
  static Value Negate(Value a) { return coordentry::soft::ApplySign(a, true); }
  static double Narrow(Value a, bool& overflow) {
    bool step;
    const std::uint64_t bits = coordentry::soft::NarrowToDouble(a, step);
    overflow |= step;
    return std::bit_cast<double>(bits);
  }
};

// Inlined into the timing loop for both arithmetics alike.
template <class Arithmetic>
[[gnu::always_inline]] inline Converted Convert(const Token& token, std::uint64_t whole) {
  bool overflow = false;
  typename Arithmetic::Value v = Arithmetic::FromInteger(whole);
  for (const char* digit = token.stepped; *digit != '\0'; ++digit) {
    v = Arithmetic::MultiplyAddDigit(v, static_cast<unsigned>(*digit - '0'));
  }
  for (const Factor& f : token.factors) v = Arithmetic::Scale(v, f, overflow);
  if (token.negative) v = Arithmetic::Negate(v);
  const double value = Arithmetic::Narrow(v, overflow);
  return {value, overflow};
}

constexpr Factor Over(int places) { return {true, 0, places}; }

const std::vector<Token> kCoordinate = {{949978, "", {Over(3)}, true}};  // -949.978

// The coordinates of the parser's own benchmark: a division by 10^places,
// 10^0 for an integer.
// Laid out by hand: one row a line.
// clang-format off
const std::vector<Token> kCoordinates = {
    {0, "", {Over(0)}, false},        {1005, "", {Over(1)}, false},
    {27, "", {Over(0)}, true},        {325, "", {Over(2)}, false},
    {1234567, "", {Over(3)}, true},   {1, "", {Over(3)}, false},
    {987654, "", {Over(1)}, false},   {5, "", {Over(1)}, true},
    {7125, "", {Over(1)}, false},     {42, "", {Over(0)}, false},
};
// clang-format on

// 0.12345678901234567, -1.7976931348623157e308, 2.2250738585072014e-308,
// 31415926535897932.
const std::vector<Token> kSeventeenDigits = {
    {12345678901234567, "", {Over(17)}, false},
    {17976931348623157, "", {{false, 0, 4}, {false, 1, 9}}, true},
    {22250738585072014, "", {Over(4), {true, 1, 10}}, false},
    {31415926535897932, "", {}, false},
};

// 64 nines; 0. and 62 threes; 1, 59 zeros and e-30.
const std::vector<Token> kSixtyFourDigits = {
    {999999999999999999, "9999999999999999999999999999999999999999999999", {}, false},
    {333333333333333333,
     "33333333333333333333333333333333333333333333",
     {Over(30), {true, 1, 1}},
     false},
    {100000000000000000, "000000000000000000000000000000000000000000", {Over(30)}, false},
};

template <class Arithmetic, bool kChained>
void ConvertTokens(benchmark::State& state, const std::vector<Token>* tokens) {
  // Both arithmetics give the same double, or the figures compare nothing.
  for (const Token& token : *tokens) {
    const Converted x87 = Convert<X87Arithmetic>(token, token.whole);
    const Converted soft = Convert<SoftArithmetic>(token, token.whole);
    if (std::bit_cast<std::uint64_t>(x87.value) != std::bit_cast<std::uint64_t>(soft.value)) {
      state.SkipWithError("the software result differs from the x87's");
      return;
    }
  }
  // A zero the compiler cannot see through ties the chained tokens together.
  std::uint64_t zero = 0, last = 0;
  benchmark::DoNotOptimize(zero);
  std::size_t i = 0;
  for (auto _ : state) {
    const Token& token = (*tokens)[i];
    const Converted converted =
        Convert<Arithmetic>(token, kChained ? token.whole + (last & zero) : token.whole);
    if constexpr (kChained) last = std::bit_cast<std::uint64_t>(converted.value);
    benchmark::DoNotOptimize(converted);
    i = i + 1 == tokens->size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

void X87(benchmark::State& state, const std::vector<Token>* tokens) {
  ConvertTokens<X87Arithmetic, false>(state, tokens);
}
void Soft(benchmark::State& state, const std::vector<Token>* tokens) {
  ConvertTokens<SoftArithmetic, false>(state, tokens);
}
void X87Chained(benchmark::State& state, const std::vector<Token>* tokens) {
  ConvertTokens<X87Arithmetic, true>(state, tokens);
}
void SoftChained(benchmark::State& state, const std::vector<Token>* tokens) {
  ConvertTokens<SoftArithmetic, true>(state, tokens);
}

BENCHMARK_CAPTURE(X87, coordinate, &kCoordinate);
BENCHMARK_CAPTURE(Soft, coordinate, &kCoordinate);
BENCHMARK_CAPTURE(X87, coordinates, &kCoordinates);
BENCHMARK_CAPTURE(Soft, coordinates, &kCoordinates);
BENCHMARK_CAPTURE(X87, seventeen_digits, &kSeventeenDigits);
BENCHMARK_CAPTURE(Soft, seventeen_digits, &kSeventeenDigits);
BENCHMARK_CAPTURE(X87, sixty_four_digits, &kSixtyFourDigits);
BENCHMARK_CAPTURE(Soft, sixty_four_digits, &kSixtyFourDigits);
BENCHMARK_CAPTURE(X87Chained, coordinate, &kCoordinate);
BENCHMARK_CAPTURE(SoftChained, coordinate, &kCoordinate);
BENCHMARK_CAPTURE(X87Chained, coordinates, &kCoordinates);
BENCHMARK_CAPTURE(SoftChained, coordinates, &kCoordinates);
BENCHMARK_CAPTURE(X87Chained, seventeen_digits, &kSeventeenDigits);
BENCHMARK_CAPTURE(SoftChained, seventeen_digits, &kSeventeenDigits);
BENCHMARK_CAPTURE(X87Chained, sixty_four_digits, &kSixtyFourDigits);
BENCHMARK_CAPTURE(SoftChained, sixty_four_digits, &kSixtyFourDigits);

}  // namespace

BENCHMARK_MAIN();
