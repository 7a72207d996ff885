// ParseReal and the narrowing to double, bit for bit against the MPFR model.
//
// The oracle runs in the default floating-point environment, where overflow
// is masked: a product beyond the extended range then gives infinity and sets
// the overflow flag in the x87 status word, where the program's environment
// would trap at the same instruction. So the flag, read right after the call,
// stands for the trap. The infinity alone would not do: a total exponent of
// 5120 or more gives infinity too, and must not count as an overflow.
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "console/extended_real.h"
#include "console/number_parsing.h"
#include "mpfr_model.h"
#include "real_tokens.h"

namespace coordentry::oracle {
namespace {

ExtendedBits BitsOf(Extended value) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return bits;
}

std::uint64_t BitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return bits;
}

struct ProgramResult {
  ParsedReal parsed{};
  bool overflow = false;
  bool narrowingOverflow = false;
  std::uint64_t doubleBits = 0;
  std::uint64_t castBits = 0;
};

ProgramResult RunProgram(const std::string& token) {
  ProgramResult result;
  std::feclearexcept(FE_ALL_EXCEPT);
  result.parsed = ParseReal(reinterpret_cast<const unsigned char*>(token.data()), token.size());
  result.overflow = std::fetestexcept(FE_OVERFLOW) != 0;
  if (result.overflow) return result;
  // The dialogue's store; a plain conversion must give the same double.
  double stored = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  StoreReal(stored, result.parsed.value);
  result.narrowingOverflow = std::fetestexcept(FE_OVERFLOW) != 0;
  result.doubleBits = BitsOf(stored);
  volatile Extended wide = result.parsed.value;
  result.castBits = BitsOf(static_cast<double>(wide));
  return result;
}

std::string Hex(const ExtendedBits& bits) {
  std::ostringstream text;
  text << std::hex << std::setfill('0') << std::setw(4) << bits.signAndExponent << ':'
       << std::setw(16) << bits.significand;
  return text.str();
}

std::string Hex(std::uint64_t bits) {
  std::ostringstream text;
  text << std::hex << std::setfill('0') << std::setw(16) << bits;
  return text.str();
}

// What differs between the program and the model for one token, or "".
std::string Difference(const std::string& token) {
  const ModelResult want = ModelParseReal(token);
  const ProgramResult got = RunProgram(token);
  std::ostringstream why;
  if (got.parsed.wellFormed != want.wellFormed) {
    why << "well-formed " << got.parsed.wellFormed << ", want " << want.wellFormed;
  } else if (!want.wellFormed) {
    // The value that comes with code 106 is stored before the check: it must
    // store without a fault.
    Extended v = got.parsed.value;
    if (got.overflow || !std::isfinite(v) || std::fabs(v) > DBL_MAX || got.narrowingOverflow) {
      why << "malformed token gave a value that cannot be stored";
    }
  } else if (got.overflow != want.overflow) {
    why << "overflow " << got.overflow << ", want " << want.overflow;
  } else if (BitsOf(got.parsed.value) != want.extended) {
    why << "extended " << Hex(BitsOf(got.parsed.value)) << ", want " << Hex(want.extended);
  } else if (!want.overflow) {
    if (got.narrowingOverflow != want.narrowingOverflow) {
      why << "narrowing overflow " << got.narrowingOverflow << ", want "
          << want.narrowingOverflow;
    } else if (got.doubleBits != want.doubleBits) {
      why << "double " << Hex(got.doubleBits) << ", want " << Hex(want.doubleBits);
    } else if (got.castBits != got.doubleBits) {
      why << "plain conversion " << Hex(got.castBits) << " differs from the store";
    }
  }
  return why.str();
}

void ExpectAllAgree(const std::vector<std::string>& tokens) {
  ASSERT_FALSE(tokens.empty());
  std::size_t failures = 0;
  for (const std::string& token : tokens) {
    std::string why = Difference(token);
    if (why.empty()) continue;
    if (++failures <= 20) ADD_FAILURE() << "token \"" << token << "\": " << why;
  }
  EXPECT_EQ(failures, 0u) << "of " << tokens.size() << " tokens";
}

std::uint64_t Seed() {
  const char* text = std::getenv("ORACLE_SEED");
  return text != nullptr ? std::strtoull(text, nullptr, 0) : 0x5EED2026;
}

std::size_t RandomTokenCount() {
  const char* text = std::getenv("ORACLE_TOKENS");
  return text != nullptr ? std::strtoull(text, nullptr, 0) : 200000;
}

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

TEST(ParseRealOracle, MantissasOfSixtyFourDigits) {
  std::mt19937_64 random(Seed() + 2);
  ExpectAllAgree(LongMantissaTokens(random));
}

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
    evenResults += (ModelParseReal(token).doubleBits & 1) == 0;
  }
  EXPECT_GT(plain, tokens.size() / 2);
  EXPECT_EQ(evenResults, plain);
}

}  // namespace
}  // namespace coordentry::oracle
