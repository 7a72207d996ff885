// ParseReal and the narrowing to double, bit for bit against the MPFR model,
// over random tokens and the extremes of both formats.
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "mpfr_model.h"
#include "real_comparison.h"
#include "real_tokens.h"

namespace coordentry::oracle {
namespace {

void ExpectAllAgree(const std::vector<std::string>& tokens) {
  ASSERT_FALSE(tokens.empty());
  std::size_t failures = 0;
  for (const std::string& token : tokens) {
    std::string why = RealDifference(token);
    if (why.empty()) continue;
    if (++failures <= 20) ADD_FAILURE() << "token \"" << token << "\": " << why;
  }
  EXPECT_EQ(failures, 0u) << "of " << tokens.size() << " tokens";
}

// Base 0 lets the variable hold decimal or 0x hex; text that is no number gives 0. The tests add
// different offsets, 0 to 4, so that they draw from different streams.
std::uint64_t Seed() {
  const char* text = std::getenv("ORACLE_SEED");
  return text != nullptr ? std::strtoull(text, nullptr, 0) : 0x5EED2026;
}

std::size_t RandomTokenCount() {
  const char* text = std::getenv("ORACLE_TOKENS");
  return text != nullptr ? std::strtoull(text, nullptr, 0) : 200000;
}

// Counted from the model alone, to show that the generated tokens really reach the rare cases; a
// generator that stopped producing them would otherwise go unnoticed.
struct Tally {
  std::size_t overflows = 0, narrowingOverflows = 0, infinities = 0, zeros = 0,
              subnormalDoubles = 0, malformed = 0;
};

Tally Count(const std::vector<std::string>& tokens) {
  Tally tally;
  for (const std::string& token : tokens) {
    ModelResult model = ModelParseReal(token);
    if (!model.wellFormed) {
      ++tally.malformed;
      continue;
    }
    const std::uint64_t magnitude = model.doubleBits & ~(std::uint64_t{1} << 63);
    tally.overflows += model.overflow;
    tally.narrowingOverflows += model.narrowingOverflow;
    tally.infinities += !model.overflow && (model.extended.signAndExponent & 0x7FFF) == 0x7FFF;
    // On overflow ModelParseReal skips the narrowing and leaves doubleBits at 0, which would pass
    // for a zero without the guard. A value such as 1e-400 does count: it is non-zero as an
    // extended value but rounds to 0 as a double.
    tally.zeros += !model.overflow && magnitude == 0;
    tally.subnormalDoubles += !model.overflow && magnitude != 0 && (magnitude >> 52) == 0;
  }
  return tally;
}

TEST(ParseRealOracle, RandomTokensOverTheWholeGrammar) {
  std::mt19937_64 random(Seed());
  std::vector<std::string> tokens = RandomRealTokens(random, RandomTokenCount());
  RecordProperty("seed", std::to_string(Seed()));
  Tally tally = Count(tokens);
  EXPECT_GT(tally.malformed, tokens.size() / 20);
  EXPECT_GT(tally.overflows, 0u);
  ExpectAllAgree(tokens);
}

TEST(ParseRealOracle, EdgesOfTheExtendedAndDoubleFormats) {
  std::mt19937_64 random(Seed() + 1);
  std::vector<std::string> tokens = BoundaryRealTokens(random);
  Tally tally = Count(tokens);
  EXPECT_GT(tally.overflows, 0u);
  EXPECT_GT(tally.narrowingOverflows, 0u);
  EXPECT_GT(tally.subnormalDoubles, 0u);
  EXPECT_GT(tally.zeros, 0u);
  ExpectAllAgree(tokens);
}

// After about 19 digits the mantissa outgrows the 64-bit significand and the model's multiply and
// add steps begin to round, so agreement depends on the parser rounding alike.
TEST(ParseRealOracle, MantissasOfSixtyFourDigits) {
  std::mt19937_64 random(Seed() + 2);
  ExpectAllAgree(LongMantissaTokens(random));
}

// With a non-zero mantissa, a total exponent of 5119 is multiplied out and overflows, while 5120
// is set to infinity directly and raises no overflow.
TEST(ParseRealOracle, TotalExponentsAroundTheRangeAndScaleLimits) {
  std::mt19937_64 random(Seed() + 3);
  std::vector<std::string> tokens = ThresholdRealTokens(random);
  Tally tally = Count(tokens);
  EXPECT_GT(tally.overflows, 0u);
  EXPECT_GT(tally.infinities, 0u);  // from the limit of 5120, without overflow
  EXPECT_GT(tally.zeros, 0u);
  ExpectAllAgree(tokens);
}

TEST(ParseRealOracle, NarrowingTiesGoToEven) {
  std::mt19937_64 random(Seed() + 4);
  std::vector<std::string> tokens = NarrowingTieTokens(random);
  ExpectAllAgree(tokens);
  // The plain ties really are half way: the double is the even neighbour.
  std::size_t plain = 0, evenResults = 0;
  for (const std::string& token : tokens) {
    if (token.find('.') != std::string::npos) continue;
    ++plain;
    // The lowest bit of doubleBits is that of the significand. For example 9007199254740993, or
    // 2^53 + 1, lies midway between doubles ending in 992 and 994; the first is even, so the bit
    // is 0.
    evenResults += (ModelParseReal(token).doubleBits & 1) == 0;
  }
  EXPECT_GT(plain, tokens.size() / 2);
  EXPECT_EQ(evenResults, plain);
}

}  // namespace
}  // namespace coordentry::oracle
