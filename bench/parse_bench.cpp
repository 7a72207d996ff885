// ParseReal and ParseInteger per token, beside the C library's strtold,
// strtod and strtoll on the same tokens. ParseReal runs in the program's own
// arithmetic and, where the processor has the x87, in each of the two.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/channel_bytes.h"
#include "console/number_parsing.h"
#include "console/real_conversion.h"

namespace {

using Tokens = std::vector<std::string>;

// The kinds of token the dialogue meets, and its long extremes.
const Tokens kCoordinates = {"0",       "100.5", "-27",     "3.25", "-1234.567", "0.001",
                             "98765.4", "-0.5",  "7.125e2", "42",   "-949.978"};
// Each has 17 significant digits, the number that always tells two doubles apart. The second and
// third are the largest finite double, negated, and the smallest normal one.
const Tokens kSeventeenDigits = {"0.12345678901234567", "-1.7976931348623157e308",
                                 "2.2250738585072014e-308", "31415926535897932"};
// Each token is 64 characters long, counting point and exponent: 64 nines, "0." with 62 threes,
// and 60 digits followed by "e-30".
const Tokens kSixtyFourDigits = {std::string(64, '9'), "0." + std::string(62, '3'),
                                 "1" + std::string(59, '0') + "e-30"};
// The first two lie outside a double's range but inside that of the x87's 80-bit format, so strtod
// overflows or underflows on them.
const Tokens kLargeExponents = {"1e4000", "-5.5e-4000", "1.5e300", "6.02e23"};

// 44739241 is the largest triangle count whose table stays below 2^31 bytes: with slot 0 it takes
// 44739242 * 48 = 2147483616 bytes, and one triangle more would pass 2147483647.
const Tokens kSmallIntegers = {"1", "3", "10", "250", "1000000", "44739241"};
// None fits in 32 bits; the first two are the ends of the signed 64-bit range.
const Tokens kWideIntegers = {"9223372036854775807", "-9223372036854775808", "-4294967297",
                              "18446744073"};
// The second has all 64 bits set, which strtoll cannot represent: it returns its largest value
// there, so only the times are comparable.
const Tokens kHexIntegers = {"0x1F", "0XFFFFFFFFFFFFFFFF", "-0x7fffffff", "0x10"};

// Takes one token an iteration, round and round, so the reported time is an average over the list.
// The list must not be empty, as tokens[0] is read before any check.
template <class Parse>
void RunTokens(benchmark::State& state, const Tokens& tokens, Parse parse) {
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& token = tokens[i];
    benchmark::DoNotOptimize(parse(token));
    // Wraps by a comparison, which keeps an integer division out of the timed loop.
    i = i + 1 == tokens.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

const unsigned char* Bytes(const std::string& token) {
  return reinterpret_cast<const unsigned char*>(token.data());
}

// As the reader hands it over: the token where it lies in its input block,
// with a blank after it and the rest of the block loadable.
struct InBlock {
  unsigned char bytes[coordentry::kBlockSize];
  // Counts the token without its blanks: 5 for "100.5", where bytes[5] is the first blank.
  std::size_t length;
};

// Like RunTokens, but for converters that take a start, a length and the count of readable bytes.
// The blocks are filled before timing begins, so no copying is measured.
template <class Convert>
void ConvertTokens(benchmark::State& state, const Tokens* tokens, Convert convert) {
  std::vector<InBlock> blocks(tokens->size());
  for (std::size_t i = 0; i < tokens->size(); ++i) {
    const std::string& token = (*tokens)[i];
    std::memset(blocks[i].bytes, ' ', sizeof blocks[i].bytes);
    // The token must be shorter than the block, or no blank would follow it.
    std::memcpy(blocks[i].bytes, token.data(), token.size());
    blocks[i].length = token.size();
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const InBlock& block = blocks[i];
    benchmark::DoNotOptimize(convert(block.bytes, block.length, sizeof block.bytes).value);
    i = i + 1 == blocks.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
void ParseRealTokens(benchmark::State& state, const Tokens* tokens) {
  ConvertTokens(state, tokens,
                [](const unsigned char* token, std::size_t length, std::size_t readable) {
                  return coordentry::ParseReal(token, length, readable);
                });
}
#if defined(COORDENTRY_X87)
// A call, as ParseReal is one.
template <class Arithmetic>
[[gnu::noinline]] auto ConvertIn(const unsigned char* token, std::size_t length,
                                 std::size_t readable) {
  return coordentry::real_conversion::ConvertReal<Arithmetic>(token, length, readable);
}
// Both arithmetics go through the same loop and blocks as ParseReal, so their figures differ only
// by the conversion.
template <class Arithmetic>
void ArithmeticTokens(benchmark::State& state, const Tokens* tokens) {
  ConvertTokens(state, tokens, ConvertIn<Arithmetic>);
}
void X87Tokens(benchmark::State& state, const Tokens* tokens) {
  ArithmeticTokens<coordentry::X87Arithmetic>(state, tokens);
}
void SoftwareTokens(benchmark::State& state, const Tokens* tokens) {
  ArithmeticTokens<coordentry::SoftArithmetic>(state, tokens);
}
#endif
// The C functions find the token's end themselves, hence c_str() with its terminating NUL;
// ParseReal is told the length.
void StrtoldTokens(benchmark::State& state, const Tokens* tokens) {
  RunTokens(state, *tokens, [](const std::string& t) { return std::strtold(t.c_str(), nullptr); });
}
void StrtodTokens(benchmark::State& state, const Tokens* tokens) {
  RunTokens(state, *tokens, [](const std::string& t) { return std::strtod(t.c_str(), nullptr); });
}
void ParseIntegerTokens(benchmark::State& state, const Tokens* tokens) {
  RunTokens(state, *tokens, [](const std::string& t) {
    return coordentry::ParseInteger(Bytes(t), t.size()).value;
  });
}
// A leading 0 would also select octal, making "010" eight, so the decimal lists hold no such
// token.
void StrtollTokens(benchmark::State& state, const Tokens* tokens) {
  // Base 0 reads the 0x forms too.
  RunTokens(state, *tokens,
            [](const std::string& t) { return std::strtoll(t.c_str(), nullptr, 0); });
}

// The second argument only names the case in the report; the pointer is what the function
// receives.
BENCHMARK_CAPTURE(ParseRealTokens, coordinates, &kCoordinates);
BENCHMARK_CAPTURE(StrtoldTokens, coordinates, &kCoordinates);
BENCHMARK_CAPTURE(StrtodTokens, coordinates, &kCoordinates);
BENCHMARK_CAPTURE(ParseRealTokens, seventeen_digits, &kSeventeenDigits);
BENCHMARK_CAPTURE(StrtoldTokens, seventeen_digits, &kSeventeenDigits);
BENCHMARK_CAPTURE(StrtodTokens, seventeen_digits, &kSeventeenDigits);
BENCHMARK_CAPTURE(ParseRealTokens, sixty_four_digits, &kSixtyFourDigits);
BENCHMARK_CAPTURE(StrtoldTokens, sixty_four_digits, &kSixtyFourDigits);
BENCHMARK_CAPTURE(StrtodTokens, sixty_four_digits, &kSixtyFourDigits);
BENCHMARK_CAPTURE(ParseRealTokens, large_exponents, &kLargeExponents);
BENCHMARK_CAPTURE(StrtoldTokens, large_exponents, &kLargeExponents);
BENCHMARK_CAPTURE(StrtodTokens, large_exponents, &kLargeExponents);
#if defined(COORDENTRY_X87)
BENCHMARK_CAPTURE(X87Tokens, coordinates, &kCoordinates);
BENCHMARK_CAPTURE(SoftwareTokens, coordinates, &kCoordinates);
BENCHMARK_CAPTURE(X87Tokens, seventeen_digits, &kSeventeenDigits);
BENCHMARK_CAPTURE(SoftwareTokens, seventeen_digits, &kSeventeenDigits);
BENCHMARK_CAPTURE(X87Tokens, sixty_four_digits, &kSixtyFourDigits);
BENCHMARK_CAPTURE(SoftwareTokens, sixty_four_digits, &kSixtyFourDigits);
BENCHMARK_CAPTURE(X87Tokens, large_exponents, &kLargeExponents);
BENCHMARK_CAPTURE(SoftwareTokens, large_exponents, &kLargeExponents);
#endif
BENCHMARK_CAPTURE(ParseIntegerTokens, small, &kSmallIntegers);
BENCHMARK_CAPTURE(StrtollTokens, small, &kSmallIntegers);
BENCHMARK_CAPTURE(ParseIntegerTokens, wide, &kWideIntegers);
BENCHMARK_CAPTURE(StrtollTokens, wide, &kWideIntegers);
BENCHMARK_CAPTURE(ParseIntegerTokens, hex, &kHexIntegers);
BENCHMARK_CAPTURE(StrtollTokens, hex, &kHexIntegers);

}  // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
