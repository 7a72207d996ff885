// The number grammars. The real one runs in each arithmetic the processor
// has: the software arithmetic everywhere, the x87's on x86.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>

#include "console/number_parsing.h"
#include "console/real_conversion.h"
#include "support/extended_values.h"
#include "support/floating_point_traps.h"
#include "support/scripted_run.h"

namespace coordentry {
namespace {

template <class Arithmetic, std::endian order = std::endian::native>
ParsedRealOf<typename Arithmetic::Value> Real(const std::string& token) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(token.data());
  return real_conversion::ConvertReal<Arithmetic, order>(bytes, token.size(), token.size());
}

ParsedInteger Integer(const std::string& token) {
  return ParseInteger(reinterpret_cast<const unsigned char*>(token.data()), token.size());
}

using test_support::ExtendedBits;
using test_support::Hex;
using test_support::kInfinity;
using test_support::kZero;
using test_support::Negative;
using test_support::Scaled;

struct RealCase {
  const char* token;
  ExtendedBits value;
};

// Values worked out by hand from the digit-by-digit rule and the rounded
// powers of ten, as bit patterns where rounding matters.
const RealCase kWellFormedReals[] = {
    {"0", kZero},
    {"7", Scaled(7, 0)},
    {"+7", Scaled(7, 0)},
    {"-7", Negative(Scaled(7, 0))},
    {"1.5", Scaled(3, -1)},
    {"-0.25", Negative(Scaled(1, -2))},
    {"5.", Scaled(5, 0)},
    {".5", Scaled(1, -1)},
    {".", kZero},
    {"-.", Negative(kZero)},
    {"+.", kZero},
    {"e5", kZero},
    {"-E+7", Negative(kZero)},
    {"12e3", Scaled(12000, 0)},
    {"12E+3", Scaled(12000, 0)},
    {"1200e-2", Scaled(12, 0)},
    {"0.1", Scaled(0xCCCCCCCCCCCCCCCD, -67)},
    {"1e-1", Scaled(0xCCCCCCCCCCCCCCCD, -67)},
    {"1e4932", Scaled(0xD72CB2A95C7EF6CD, 16320)},  // three rounded factors
    {"123.456e-300", Scaled(0xA55AEEEDB832D997, -1053)},
    {"17976931348623157e292", Scaled(0xFFFFFFFFFFFFF7AC, 960)},
    {"0e5119", kZero},
    {"1e-5119", kZero},
    {"123456789e-5120", kZero},
    {"-1e-5120", Negative(kZero)},
    {"0e00000000000000000000000000000000000000000000000000000005120", kInfinity},
    {"-0e5120", Negative(kInfinity)},
    {"5e999999999999999999999999999999", kInfinity},
    {"1e-999999999999999999999999999999", kZero},
};

using Arithmetics = ::testing::Types<SoftArithmetic
#if defined(COORDENTRY_X87)
                                     ,
                                     X87Arithmetic
#endif
                                     >;

struct ArithmeticName {
  template <class Arithmetic>
  static std::string GetName(int) {
    return std::is_same_v<Arithmetic, SoftArithmetic> ? "Software" : "X87";
  }
};

template <class Arithmetic>
class ParseReal : public ::testing::Test {};
TYPED_TEST_SUITE(ParseReal, Arithmetics, ArithmeticName);

// In both byte orders: the words of the short path are loaded as a machine
// of either order would load them.
TYPED_TEST(ParseReal, WellFormedTokensGiveTheDigitByDigitValue) {
  for (const RealCase& c : kWellFormedReals) {
    for (const auto& [order, parsed] :
         {std::pair{"little-endian", Real<TypeParam, std::endian::little>(c.token)},
          std::pair{"big-endian", Real<TypeParam, std::endian::big>(c.token)}}) {
      EXPECT_TRUE(parsed.wellFormed) << c.token << ", " << order;
      EXPECT_EQ(BitsOf(parsed.value), c.value)
          << c.token << ", " << order << ": gave " << Hex(BitsOf(parsed.value)) << ", want "
          << Hex(c.value);
    }
  }
}

TYPED_TEST(ParseReal, MalformedTokens) {
  for (const char* token : {"+",
                            "-",
                            "1,5",
                            "1..2",
                            "1.2.3",
                            "1e",
                            "1e+",
                            "e",
                            "-e-",
                            "1e5.3",
                            "+-1",
                            "1+",
                            "1-2",
                            "x",
                            "0x10",
                            "1e2e3",
                            "1f",
                            "\xA0",
                            "1\xA0",
                            "\xEF\xBB\xBF"
                            "1",
                            "--1",
                            "1 "}) {
    EXPECT_FALSE((Real<TypeParam, std::endian::little>(token).wellFormed)) << token;
    EXPECT_FALSE((Real<TypeParam, std::endian::big>(token).wellFormed)) << token;
  }
}

TYPED_TEST(ParseReal, DigitsAreAccumulatedOneByOneNotRoundedOnce) {
  // 10^64 - 1, rounded after every digit, ends one unit above the extended
  // value nearest 10^64.
  const auto parsed = Real<TypeParam>(std::string(64, '9'));
  ASSERT_TRUE(parsed.wellFormed);
  EXPECT_EQ(BitsOf(parsed.value), Scaled(0xC2781F49FFCFA6D6, 149)) << Hex(BitsOf(parsed.value));
}

// Tokens at the edges of the short path (at most 19 digits, a total
// exponent of -31 to 31) and just past them, with the value of the
// digit-by-digit rule and the double that the store makes of it. Worked out
// with exact rational arithmetic, each step rounded as the rule says.
struct EdgeCase {
  const char* token;
  ExtendedBits value;
  double stored;
};

const EdgeCase kShortPathEdges[] = {
    // 19 digits are exact; 20 are rounded digit by digit.
    {"9999999999999999999", Scaled(0x8AC7230489E7FFFF, 0), 0x1.158e460913d00p+63},
    {"9223372036854775808", Scaled(0x1, 63), 0x1.0p+63},  // 2^63: no signed integer
    {"18446744073709551615", Scaled(0xFFFFFFFFFFFFFFFF, 0), 0x1.0p+64},
    {"12345678901234567890", Scaled(0x55AA54C6758F8569, 1), 0x1.56a95319d63e1p+63},
    {"0.1234567890123456789", Scaled(0x7E6B74DD1BD97C71, -66), 0x1.f9add3746f65fp-4},
    {"1234567890.123456789", Scaled(0x499602D21F9ADD37, -32), 0x1.26580b487e6b7p+30},
    {"123456789012345678.9e-12", Scaled(0x7890327F2DA33531, -46), 0x1.e240c9fcb68cdp+16},
    // 10^27 is the largest exact power; 10^28 to 10^31 are rounded; 10^32
    // and 10^-32 take the second table.
    {"1e27", Scaled(0x6765C793FA10079D, 27), 0x1.9d971e4fe8402p+89},
    {"1e28", Scaled(0x204FCE5E3E250261, 32), 0x1.027e72f1f1281p+93},
    {"3e31", Scaled(0xBD539D303420D9F, 45), 0x1.7aa73a606841bp+104},
    {"7e-31", Scaled(0x38CA6E6360EDBEAB, -162), 0x1.c653731b076dfp-101},
    {"1e32", Scaled(0x4EE2D6D415B85ACF, 44), 0x1.3b8b5b5056e17p+106},
    {"1e-32", Scaled(0x67D88F56A29CCA5D, -169), 0x1.9f623d5a8a733p-107},
    // The extended value is a double's half-way point, though the decimal is
    // not: the store rounds it to even, where a decimal rounded once to a
    // double would go the other way.
    {"585.6581040756818197", Scaled(0x249A879823A6AF, -44), 0x1.24d43cc11d358p+9},
    {"1868984281792135723e-11", Scaled(0x23A5E65A2C6969, -29), 0x1.1d2f32d1634b4p+24},
    {"6828210887247051792e-21", Scaled(0x37EFCBCE6DE9F9, -61), 0x1.bf7e5e736f4fcp-8},
    {"0.006828210887247051792", Scaled(0x37EFCBCE6DE9F9, -61), 0x1.bf7e5e736f4fcp-8},
    // Exactly half-way: to even, down and up.
    {"9007199254740993", Scaled(0x20000000000001, 0), 0x1.0p+53},
    {"9007199254740995", Scaled(0x20000000000003, 0), 0x1.0000000000002p+53},
};

// Each edge token alone, and followed in its block by digits that may be
// loaded with it but are no part of it, in both byte orders.
TYPED_TEST(ParseReal, ShortPathEdges) {
  for (const EdgeCase& c : kShortPathEdges) {
    const std::string token = c.token;
    const std::string block = token + " 7777777777777777777777777";
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    const ParsedRealOf<typename TypeParam::Value> parsed[] = {
        Real<TypeParam, std::endian::little>(token),
        Real<TypeParam, std::endian::big>(token),
        real_conversion::ConvertReal<TypeParam, std::endian::little>(bytes, token.size(),
                                                                     block.size()),
        real_conversion::ConvertReal<TypeParam, std::endian::big>(bytes, token.size(),
                                                                  block.size()),
    };
    for (const auto& each : parsed) {
      ASSERT_TRUE(each.wellFormed) << c.token;
      EXPECT_EQ(BitsOf(each.value), c.value)
          << c.token << " gave " << Hex(BitsOf(each.value)) << ", want " << Hex(c.value);
      double stored = 0;
      StoreReal(stored, each.value);
      EXPECT_EQ(stored, c.stored) << c.token;
    }
  }
}

// Mantissas around the short path's shapes: eight digits in all (one
// number), more in all (two), eight in a part (the long mantissa), no whole
// or no fraction digits. Each token alone, as the reader takes it in place
// (a zero after it, digits beyond) and digit by digit must agree, in both
// byte orders.
TYPED_TEST(ParseReal, ShortPathShapesAgreeWithTheDigitByDigitRule) {
  using Value = typename TypeParam::Value;
  const char* const tokens[] = {"1234567.8",
                                "1.2345678",
                                "12345678",
                                ".12345678",
                                "1234.56789",
                                "1234567.1234567",
                                "0.0000001",
                                "-9999.9999",
                                "+.5",
                                "5.",
                                "-0",
                                "87654321.0",
                                "1.5e-3",
                                "-12.3456e+7",
                                "9999999e9",
                                "0.1234567e-24",
                                "123456789.12345678e-20"};
  for (const char* token : tokens) {
    const std::size_t length = std::strlen(token);
    unsigned char block[kRealTokenLimit + 16];
    std::memset(block, '7', sizeof block);
    std::memcpy(block, token, length);
    block[length] = 0;
    const auto want =
        real_conversion::ConvertReal<TypeParam, std::endian::native, false>(block, length, length);
    ASSERT_TRUE(want.wellFormed) << token;
    Value inPlace[2];
    const std::size_t ends[] = {
        real_conversion::ConvertShortReal<TypeParam, std::endian::little, true>(
            block, length, sizeof block, inPlace[0]),
        real_conversion::ConvertShortReal<TypeParam, std::endian::big, true>(
            block, length, sizeof block, inPlace[1])};
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(ends[k], length) << token;
      EXPECT_EQ(BitsOf(inPlace[k]), BitsOf(want.value)) << token << " in place";
    }
    for (const auto& alone :
         {Real<TypeParam, std::endian::little>(token), Real<TypeParam, std::endian::big>(token)}) {
      EXPECT_TRUE(alone.wellFormed) << token;
      EXPECT_EQ(BitsOf(alone.value), BitsOf(want.value)) << token;
    }
  }
}

template <class Arithmetic>
class ParseRealFaults : public test_support::FloatingPointTraps {};
TYPED_TEST_SUITE(ParseRealFaults, Arithmetics, ArithmeticName);

// Runs `body`: an EOverflow must leave it when `overflows`, and no fault
// otherwise. True when it ran to its end, with its result there to check.
template <class Body>
bool RanToItsEnd(Body body, bool overflows, const char* token) {
  const std::optional<CaughtFault> fault = test_support::Trapped(body);
  if (overflows) {
    EXPECT_STREQ(fault ? fault->fault->ClassName() : "no fault", "EOverflow") << token;
    return false;
  }
  EXPECT_FALSE(fault.has_value()) << token << ": " << (fault ? fault->fault->ClassName() : "");
  return !fault.has_value();
}

// With the run's floating-point environment: the thresholds act on the total
// exponent as computed, not on the size of the value, and an overflow in the
// scaling is a fault inside ParseReal.
TYPED_TEST(ParseRealFaults, ThresholdsActOnTheTotalExponent) {
  struct Case {
    const char* token;
    bool overflows;
    ExtendedBits value;
  };
  const Case cases[] = {
      {"0.1e5121", false, kInfinity},  // T = 5120: infinite, no overflow
      {"0e5120", false, kInfinity},
      {"-0e5120", false, Negative(kInfinity)},
      {"0e5119", false, kZero},
      {"0.01e5121", true, {}},  // T = 5119: 1e5119 overflows
      {"1e4933", true, {}},
      {"-1e4933", true, {}},
      {"1e4932", false, Scaled(0xD72CB2A95C7EF6CD, 16320)},
      {"1e-5119", false, kZero},                // underflow is no fault
      {"1e-4950", false, Scaled(0x3, -16445)},  // subnormal, no fault
  };
  for (const Case& c : cases) {
    ParsedRealOf<typename TypeParam::Value> parsed{};
    if (RanToItsEnd([&] { parsed = Real<TypeParam>(c.token); }, c.overflows, c.token)) {
      EXPECT_TRUE(parsed.wellFormed);
      EXPECT_EQ(BitsOf(parsed.value), c.value) << c.token << " gave " << Hex(BitsOf(parsed.value));
    }
  }
}

// The store into a double: a finite value that rounds beyond the largest
// double is a fault there; infinity, and a value below the doubles, are not.
TYPED_TEST(ParseRealFaults, TheStoreFaultsOnlyBeyondTheDoubles) {
  struct Case {
    const char* token;
    bool overflows;
    double stored;
  };
  const Case cases[] = {
      {"2e309", true, 0},
      {"-2e309", true, 0},
      {"1.797693134862315808e308", true, 0},  // just past the half-way point to 2^1024
      {"1.797693134862315807e308", false, 1.7976931348623157e308},  // rounds down to the largest
      {"1e5120", false, HUGE_VAL},
      {"-1e5120", false, -HUGE_VAL},
      {"1e-400", false, 0.0},
      {"-1e-400", false, -0.0},
      {"4e-324", false, 4.9406564584124654e-324},  // the least subnormal double
  };
  for (const Case& c : cases) {
    const auto parsed = Real<TypeParam>(c.token);
    ASSERT_TRUE(parsed.wellFormed) << c.token;
    double stored = 0;
    if (RanToItsEnd([&] { StoreReal(stored, parsed.value); }, c.overflows, c.token)) {
      EXPECT_EQ(std::memcmp(&stored, &c.stored, sizeof stored), 0) << c.token << " gave " << stored;
    }
  }
}

// A token too long for the eight-digit path (here more than seven fraction
// digits) is scaled by its exponent less its fraction's digits. Near the
// double's limit any other total overflows the store or misses the value.
TYPED_TEST(ParseRealFaults, LongTokensScaleByTheExponentLessTheFractionDigits) {
  const std::pair<const char*, double> cases[] = {
      {"1.000000000e300", 1e300},
      {"0.000000001e309", 1e300},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},  // just below the limit
      {"-179769313486231.57e294", -std::numeric_limits<double>::max()},
  };
  for (const auto& [token, expected] : cases) {
    double stored = 0.0;
    // A copy: a structured binding is not captured by every compiler.
    auto fault = test_support::Trapped(
        [&, token = token] { StoreReal(stored, Real<TypeParam>(token).value); });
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
  for (const char* token : {"+",
                            "-",
                            "$",
                            "x",
                            "0x",
                            "-0X",
                            "+$",
                            "2.0",
                            "1,5",
                            "1e3",
                            "9223372036854775808",
                            "-9223372036854775809",
                            "99999999999999999999",
                            "$1FFFFFFFFFFFFFFFF",
                            "$G",
                            "0x1G",
                            "00x1",
                            "$-1",
                            "+-1",
                            "1-",
                            "\xD0"}) {
    EXPECT_FALSE(Integer(token).wellFormed) << token;
  }
}

}  // namespace
}  // namespace coordentry
