// ParseInteger against the 128-bit reference reading, over random tokens of
// every form and the edges of the decimal range and of sixteen hex digits.
#include <array>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/number_parsing.h"
#include "reference_grammar.h"

namespace coordentry::oracle {
namespace {

// Longest token ExpectAllAgree compares. A random token can pass it, with a sign, two prefix
// characters, 11 zeros and 23 digits making 37, and is then skipped.
constexpr std::size_t kTokenLimit = 32;
const std::array<std::string, 3> kSigns = {"", "+", "-"};
const std::array<std::string, 5> kHexPrefixes = {"$", "x", "X", "0x", "0X"};

// Values are compared only when the reference accepts the token, so what ParseInteger leaves in
// value on a refusal plays no part. The first 20 mismatches are printed, but the closing check
// counts them all.
void ExpectAllAgree(const std::vector<std::string>& tokens) {
  ASSERT_FALSE(tokens.empty());
  std::size_t failures = 0;
  for (const std::string& token : tokens) {
    if (token.empty() || token.size() > kTokenLimit) continue;
    IntegerReading want = ReadIntegerToken(token);
    ParsedInteger got =
        ParseInteger(reinterpret_cast<const unsigned char*>(token.data()), token.size());
    bool same = got.wellFormed == want.wellFormed && (!want.wellFormed || got.value == want.value);
    if (same) continue;
    if (++failures <= 20) {
      ADD_FAILURE() << "token \"" << token << "\": got " << got.wellFormed << " " << got.value
                    << ", want " << want.wellFormed << " " << want.value;
    }
  }
  EXPECT_EQ(failures, 0u) << "of " << tokens.size() << " tokens";
}

// Crosses the signs with the digit strings, because the limit depends on the sign:
// 9223372036854775808 is one too many for a positive number but is exactly INT64_MIN after a
// minus. 18446744073709551616 is 2^64, where a 64-bit accumulator would wrap to 0.
std::vector<std::string> EdgeTokens() {
  const std::vector<std::string> decimals = {"0",
                                             "1",
                                             "9223372036854775807",
                                             "9223372036854775808",
                                             "9223372036854775806",
                                             "9223372036854775809",
                                             "18446744073709551615",
                                             "18446744073709551616",
                                             "99999999999999999999",
                                             "4294967295",
                                             "4294967296",
                                             "44739241",
                                             "44739242"};
  const std::vector<std::string> hexes = {"0",
                                          "1",
                                          "F",
                                          "7FFFFFFFFFFFFFFF",
                                          "8000000000000000",
                                          "FFFFFFFFFFFFFFFF",
                                          "ffffffffffffffff",
                                          "10000000000000000",
                                          "0FFFFFFFFFFFFFFFF",
                                          "1FFFFFFFFFFFFFFF",
                                          "0000000000000001F",
                                          "00000000000000000000000000000001",
                                          "fedcba9876543210",
                                          "FEDCBA98765432100",
                                          "0123456789abcdef",
                                          "0123456789ABCDEF0",
                                          ""};
  std::vector<std::string> tokens;
  for (const std::string& sign : kSigns) {
    tokens.push_back(sign);
    for (const std::string& digits : decimals) {
      tokens.push_back(sign + digits);
      // Twelve zeros before a 20-digit number make exactly 32 characters, which is still compared;
      // with a sign it is 33 and is skipped.
      for (std::size_t zeros : {1, 5, 12})
        tokens.push_back(sign + std::string(zeros, '0') + digits);
    }
    for (const std::string& prefix : kHexPrefixes) {
      for (const std::string& digits : hexes) {
        tokens.push_back(sign + prefix + digits);
        // Sixteen hex digits fill 64 bits, so a parser that counted leading zeros towards that
        // limit would wrongly refuse FFFFFFFFFFFFFFFF behind these four.
        tokens.push_back(sign + prefix + "0000" + digits);
      }
      tokens.push_back(sign + prefix + "G");
      tokens.push_back(sign + prefix + "1 ");
      tokens.push_back(sign + prefix + prefix + "1");
    }
    tokens.push_back(sign + "00x1");
    tokens.push_back(sign + "0x");
    tokens.push_back(sign + "+1");
    tokens.push_back(sign + "1.0");
    tokens.push_back(sign + "1e3");
    // The literal is split because a hex escape takes in all hex digits that follow it: written
    // together, the 1 would become part of the escape.
    tokens.push_back(sign +
                     "\xA0"
                     "1");
  }
  return tokens;
}

std::string RandomIntegerToken(std::mt19937_64& random) {
  static const std::string kHexDigits = "0123456789abcdefABCDEF";
  static const std::string kOddBytes = "+-$xX.,eg \x7F\xA0\xFF";
  std::string token = kSigns[random() % kSigns.size()];
  bool hex = random() % 2 == 0;
  if (hex) token += kHexPrefixes[random() % kHexPrefixes.size()];
  token.append(random() % 6 == 0 ? random() % 12 : 0, '0');
  // Three tokens in four get 14 to 19 digits, close to the limits of 16 hex digits and 19 decimal
  // ones; the rest get 0 to 23, which adds tokens with few digits and clear overflows.
  std::size_t count = random() % 4 == 0 ? random() % 24 : 14 + random() % 6;
  for (std::size_t i = 0; i < count; ++i) {
    token += hex ? kHexDigits[random() % kHexDigits.size()]
                 : static_cast<char>('0' + random() % 10);
  }
  // Overwrites one byte in about one token of eight, sign and prefix included. The result need not
  // be malformed, as an e is still a hex digit. The emptiness test keeps the modulo from dividing
  // by zero.
  if (random() % 8 == 0 && !token.empty())
    token[random() % token.size()] = kOddBytes[random() % kOddBytes.size()];
  return token;
}

TEST(ParseIntegerOracle, EdgesOfTheDecimalRangeAndOfSixteenHexDigits) {
  ExpectAllAgree(EdgeTokens());
}

TEST(ParseIntegerOracle, RandomTokensOfEveryForm) {
  std::mt19937_64 random(0x1A7E6E45);
  std::vector<std::string> tokens;
  for (int i = 0; i < 200000; ++i) tokens.push_back(RandomIntegerToken(random));
  ExpectAllAgree(tokens);
}

// The reference reading itself, on the cases whose answers are known outright.
TEST(ParseIntegerOracle, ReferenceReadsTheKnownCases) {
  EXPECT_EQ(ReadIntegerToken("-9223372036854775808").value, INT64_MIN);
  EXPECT_FALSE(ReadIntegerToken("9223372036854775808").wellFormed);
  // Hex digits are read as a 64-bit pattern, so sixteen Fs are -1 and not an overflow; a minus
  // then negates what the digits gave, as with -x1.
  EXPECT_EQ(ReadIntegerToken("$FFFFFFFFFFFFFFFF").value, -1);
  EXPECT_EQ(ReadIntegerToken("-x1").value, -1);
  // Seventeen digits overflow only when the first is not zero, as this case and the next show.
  EXPECT_FALSE(ReadIntegerToken("x1FFFFFFFFFFFFFFFF").wellFormed);
  EXPECT_EQ(ReadIntegerToken("0x0FFFFFFFFFFFFFFFF").value, -1);
  EXPECT_FALSE(ReadIntegerToken("0x").wellFormed);
  EXPECT_FALSE(ReadIntegerToken("-").wellFormed);
}

}  // namespace
}  // namespace coordentry::oracle
