#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "console/number_parsing.h"
#include "program_state.h"

namespace coordentry {
namespace {

ParsedReal Real(const std::string& token) {
  return ParseReal(reinterpret_cast<const unsigned char*>(token.data()), token.size());
}

ParsedInteger Integer(const std::string& token) {
  return ParseInteger(reinterpret_cast<const unsigned char*>(token.data()), token.size());
}

bool SameBits(Extended a, Extended b) {
  // The 10 bytes of the x87 format; the padding after them is not part of the value.
  return std::memcmp(&a, &b, 10) == 0;
}

struct RealCase {
  const char* token;
  Extended value;
};

// Values worked out by hand from the digit-by-digit rule and the rounded
// powers of ten, as bit patterns where rounding matters.
const RealCase kWellFormedReals[] = {
    {"0", 0.0L},
    {"7", 7.0L},
    {"+7", 7.0L},
    {"-7", -7.0L},
    {"1.5", 1.5L},
    {"-0.25", -0.25L},
    {"5.", 5.0L},
    {".5", 0.5L},
    {".", 0.0L},
    {"-.", -0.0L},
    {"+.", 0.0L},
    {"e5", 0.0L},
    {"-E+7", -0.0L},
    {"12e3", 12000.0L},
    {"12E+3", 12000.0L},
    {"1200e-2", 12.0L},
    {"0.1", 0xCCCCCCCCCCCCCCCDp-67L},
    {"1e-1", 0xCCCCCCCCCCCCCCCDp-67L},
    {"1e4932", 0xD72CB2A95C7EF6CDp+16320L},  // three rounded factors
    {"123.456e-300", 0xA55AEEEDB832D997p-1053L},
    {"17976931348623157e292", 0xFFFFFFFFFFFFF7ACp+960L},
    {"0e5119", 0.0L},
    {"1e-5119", 0.0L},
    {"123456789e-5120", 0.0L},
    {"-1e-5120", -0.0L},
    {"0e00000000000000000000000000000000000000000000000000000005120", HUGE_VALL},
    {"-0e5120", -HUGE_VALL},
    {"5e999999999999999999999999999999", HUGE_VALL},
    {"1e-999999999999999999999999999999", 0.0L},
};

TEST(ParseReal, WellFormedTokensGiveTheDigitByDigitValue) {
  for (const RealCase& c : kWellFormedReals) {
    ParsedReal parsed = Real(c.token);
    EXPECT_TRUE(parsed.wellFormed) << c.token;
    EXPECT_TRUE(SameBits(parsed.value, c.value))
        << c.token << " gave " << static_cast<double>(parsed.value);
  }
}

TEST(ParseReal, MalformedTokens) {
  for (const char* token :
       {"+", "-", "1,5", "1..2", "1.2.3", "1e", "1e+", "e", "-e-", "1e5.3", "+-1", "1+",
        "1-2", "x", "0x10", "1e2e3", "1f", "\xA0", "1\xA0", "\xEF\xBB\xBF" "1", "--1", "1 "}) {
    EXPECT_FALSE(Real(token).wellFormed) << token;
  }
}

TEST(ParseReal, DigitsAreAccumulatedOneByOneNotRoundedOnce) {
  // 10^64 - 1, rounded after every digit, ends one unit above the extended
  // value nearest 10^64.
  ParsedReal parsed = Real(std::string(64, '9'));
  ASSERT_TRUE(parsed.wellFormed);
  EXPECT_TRUE(SameBits(parsed.value, 0xC2781F49FFCFA6D6p+149L));
}

using ParseRealTraps = test_support::FloatingPointTraps;

// With the run's floating-point environment: the thresholds act on the total
// exponent as computed, not on the size of the value, and an overflow in the
// scaling traps inside ParseReal.
TEST_F(ParseRealTraps, ThresholdsActOnTheTotalExponent) {
  struct Case {
    const char* token;
    bool overflows;
    Extended value;
  };
  const Case cases[] = {
      {"0.1e5121", false, HUGE_VALL},  // T = 5120: infinite, no overflow
      {"0e5120", false, HUGE_VALL},
      {"-0e5120", false, -HUGE_VALL},
      {"0e5119", false, 0.0L},
      {"0.01e5121", true, 0},  // T = 5119: 1e5119 overflows
      {"1e4933", true, 0},
      {"-1e4933", true, 0},
      {"1e4932", false, 0xD72CB2A95C7EF6CDp+16320L},
      {"1e-5119", false, 0.0L},  // underflow is no fault
      {"1e-4950", false, 0x3p-16445L},  // subnormal, no fault
  };
  for (const Case& c : cases) {
    ParsedReal parsed{};
    auto fault = test_support::Trapped([&] { parsed = Real(c.token); });
    if (c.overflows) {
      ASSERT_TRUE(fault.has_value()) << c.token;
      EXPECT_STREQ(fault->fault->ClassName(), "EOverflow") << c.token;
    } else {
      ASSERT_FALSE(fault.has_value()) << c.token << ": " << fault->fault->ClassName();
      EXPECT_TRUE(parsed.wellFormed);
      EXPECT_TRUE(SameBits(parsed.value, c.value)) << c.token;
    }
  }
}

// A token too long for the eight-digit path (here more than seven fraction
// digits) is scaled by its exponent less its fraction's digits. Near the
// double's limit any other total overflows the store or misses the value.
TEST_F(ParseRealTraps, LongTokensScaleByTheExponentLessTheFractionDigits) {
  const std::pair<const char*, double> cases[] = {
      {"1.000000000e300", 1e300},
      {"0.000000001e309", 1e300},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},  // just below the limit
      {"-179769313486231.57e294", -std::numeric_limits<double>::max()},
  };
  for (const auto& [token, expected] : cases) {
    double stored = 0.0;
    auto fault = test_support::Trapped([&] { StoreReal(stored, Real(token).value); });
    if (fault.has_value()) {
      ADD_FAILURE() << token << ": " << fault->fault->ClassName();
      continue;
    }
    EXPECT_EQ(stored, expected) << token;
  }
}

struct IntegerCase {
  const char* token;
  std::int64_t value;
};

const IntegerCase kWellFormedIntegers[] = {
    {"0", 0},
    {"42", 42},
    {"+42", 42},
    {"-42", -42},
    {"007", 7},
    {"9223372036854775807", INT64_MAX},
    {"-9223372036854775808", INT64_MIN},
    {"0x1F", 31},
    {"0X1f", 31},
    {"$1f", 31},
    {"x1F", 31},
    {"X1f", 31},
    {"+$10", 16},
    {"-x1", -1},
    {"$FFFFFFFFFFFFFFFF", -1},
    {"$8000000000000000", INT64_MIN},
    {"-$8000000000000000", INT64_MIN},
    {"$0FFFFFFFFFFFFFFFF", -1},
    {"0x000000000000000000000000000001", 1},
    {"-$FFFFFFFFFFFFFFFF", 1},
};

TEST(ParseInteger, WellFormedTokens) {
  for (const IntegerCase& c : kWellFormedIntegers) {
    ParsedInteger parsed = Integer(c.token);
    EXPECT_TRUE(parsed.wellFormed) << c.token;
    EXPECT_EQ(parsed.value, c.value) << c.token;
  }
}

TEST(ParseInteger, MalformedTokens) {
  for (const char* token :
       {"+", "-", "$", "x", "0x", "-0X", "+$", "2.0", "1,5", "1e3", "9223372036854775808",
        "-9223372036854775809", "99999999999999999999", "$1FFFFFFFFFFFFFFFF", "$G", "0x1G",
        "00x1", "$-1", "+-1", "1-", "\xD0"}) {
    EXPECT_FALSE(Integer(token).wellFormed) << token;
  }
}

}  // namespace
}  // namespace coordentry
