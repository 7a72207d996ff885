#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/channel_bytes.h"
#include "console/number_parsing.h"
#include "support/extended_values.h"
#include "support/scripted_run.h"

namespace coordentry {
namespace {

using test_support::Feed;
using test_support::FreshProcess;

// The reals read here are small and exact in a double.
double ReadAsDouble() { return test_support::Narrowed(ReadReal()); }

test_support::ExtendedBits BitsOfToken(const std::string& token) {
  return BitsOf(
      ParseReal(reinterpret_cast<const unsigned char*>(token.data()), token.size()).value);
}

TEST(Input, EmptyInputGivesZerosAndIsReadOnce) {
  platform::Script& script = FreshProcess();
  EXPECT_EQ(BitsOf(ReadReal()), test_support::kZero);  // positive zero
  EXPECT_EQ(ReadInteger(), 0);
  DiscardLine();
  EXPECT_EQ(ReadAsDouble(), 0.0);
  EXPECT_EQ(IoStatus, 0);
  EXPECT_EQ(script.readCapacities.size(), 1u);
}

TEST(Input, ReadsAskForOneBlockAtMost) {
  platform::Script& script = FreshProcess();
  Feed(script, {std::string(2 * kBlockSize + kBlockSize / 2, ' ') + "5"});
  EXPECT_EQ(ReadAsDouble(), 5.0);
  // Three blocks, and a fourth read that finds the end after the token.
  ASSERT_EQ(script.readCapacities.size(), 4u);
  for (std::uint32_t capacity : script.readCapacities) EXPECT_EQ(capacity, kBlockSize);
}

// A token may also run on from one block into the next ("1" then "2").
TEST(Input, BlanksOfEveryKindSeparateTokensAcrossLinesAndReads) {
  platform::Script& script = FreshProcess();
  Feed(script, {std::string("1\t2") + '\0' +
                    "3\r\n\n \x01"
                    "4",
                " 5 1", "2 6\x7F"});
  for (double expected : {1.0, 2.0, 3.0, 4.0, 5.0, 12.0}) EXPECT_EQ(ReadAsDouble(), expected);
  EXPECT_EQ(IoStatus, 0);
  // DEL (0x7F) is no blank: it makes the token malformed.
  ReadReal();
  EXPECT_EQ(IoStatus, kMalformedNumber);
}

TEST(Input, TheDelimiterStaysForTheNextOperation) {
  platform::Script& script = FreshProcess();
  Feed(script, {"7\nrest\n8\n"});
  EXPECT_EQ(ReadAsDouble(), 7.0);
  DiscardLine();  // takes only the LF that ended the 7's line
  DiscardLine();
  EXPECT_EQ(ReadInteger(), 8);
}

TEST(Input, TokensLongerThanTheLimitSplit) {
  platform::Script& script = FreshProcess();
  const std::string ones(kRealTokenLimit, '1');
  Feed(script, {ones + "5 " + std::string(kIntegerTokenLimit, '2') + "3\n"});
  EXPECT_EQ(BitsOf(ReadReal()), BitsOfToken(ones));
  EXPECT_EQ(ReadAsDouble(), 5.0);
  // The integer's twos, a token's worth, are beyond 64 bits: malformed. The
  // byte after them is the next token.
  ReadInteger();
  EXPECT_EQ(IoStatus, kMalformedNumber);
  EXPECT_EQ(ReadInteger(), 3);
}

// The same limits when a token's bytes come in several reads.
TEST(Input, TokensSplitAtTheLimitAcrossReads) {
  platform::Script& script = FreshProcess();
  // One byte more than a real's token, and exactly an integer's, each in
  // two reads.
  Feed(script, {std::string(10, '1'), std::string(kRealTokenLimit - 9, '1') + " ",
                std::string(20, '0'), std::string(kIntegerTokenLimit - 20, '0') + "5\n"});
  EXPECT_EQ(BitsOf(ReadReal()), BitsOfToken(std::string(kRealTokenLimit, '1')));
  EXPECT_EQ(ReadAsDouble(), 1.0);  // the one left over
  EXPECT_EQ(ReadInteger(), 0);     // the zeros
  EXPECT_EQ(ReadInteger(), 5);     // the byte after them begins the next token
  EXPECT_EQ(IoStatus, 0);
}

// Where a read ends decides whether a token is taken where it lies or
// collected across reads; the tokens are the same either way ("" for the end
// of input).
TEST(Input, TokensMeetingTheEndOfARead) {
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    std::vector<std::string> tokens;
  };
  // A block of sevens, taken as tokens of the limit's length.
  const std::string sevens(kBlockSize, '7');
  std::vector<std::string> sevensTokens;
  for (std::size_t at = 0; at < sevens.size(); at += kRealTokenLimit) {
    sevensTokens.push_back(sevens.substr(at, kRealTokenLimit));
  }
  sevensTokens.insert(sevensTokens.end(), {"5", ""});
  const std::string twoBeforeTheEnd(kBlockSize - 2, ' ');
  const Case cases[] = {
      {"a token ends a full block and goes on in the next",
       {twoBeforeTheEnd + "12", "34 5\n"},
       {"1234", "5"}},
      {"the next read begins with its delimiter", {twoBeforeTheEnd + "12", " 34\n"}, {"12", "34"}},
      {"a byte a read", {"1", "2", ".", "5", " ", "3"}, {"12.5", "3", ""}},
      {"the block's last bytes are blanks",
       {std::string(1, '7').append(kBlockSize - 1, ' '), "8\n"},
       {"7", "8"}},
      // The second read is short: the older bytes after it are no input.
      {"a short read after a full one", {sevens, "5"}, sevensTokens},
      {"a Ctrl+Z begins the next read",
       {twoBeforeTheEnd + "12",
        "\x1A"
        "34\n"},
       {"12", ""}},
      {"a Ctrl+Z after blanks", {"1  \x1A 2\n"}, {"1", ""}},
      {"a Ctrl+Z right after tokens taken where they lie",
       {"-2.5\x1A"
        "7"},
       {"-2.5", ""}},
      // Older bytes that would make a longer number lie after the short read.
      {"a short read's token is not run on into older bytes",
       {"1.25e1 9999999 ", "3", " -", "4.5"},
       {"1.25e1", "9999999", "3", "-4.5", ""}},
      {"runs of eight digits and more where they lie",
       {"12345678 -0.123456789 98765432109876543.25e-3 1.5\n"},
       {"12345678", "-0.123456789", "98765432109876543.25e-3", "1.5"}},
      {"a token with long runs that a block ends",
       {std::string(118, ' ') + "-1234567.8", "9012345e-2 6\n"},
       {"-1234567.89012345e-2", "6"}},
      {"signs, points and exponents alone",
       {" -7.5e-3 +4E+2 .5 -. e3 -0 9.\n"},
       {"-7.5e-3", "+4E+2", ".5", "-.", "e3", "-0", "9."}},
  };
  for (const Case& c : cases) {
    platform::Script& script = FreshProcess();
    for (const std::string& read : c.reads) {
      ASSERT_LE(read.size(), kBlockSize) << c.what << ": each read is one block at most";
      script.reads.push_back({read, 0});
    }
    for (const std::string& token : c.tokens) {
      const Extended expected =
          token.empty()
              ? ExtendedArithmetic::Zero()
              : ParseReal(reinterpret_cast<const unsigned char*>(token.data()), token.size()).value;
      EXPECT_EQ(BitsOf(ReadReal()), BitsOf(expected)) << c.what << ", token " << token;
    }
    EXPECT_EQ(IoStatus, 0) << c.what;
  }
}

TEST(Input, AFullTokenDoesNotLookAtTheNextByte) {
  platform::Script& script = FreshProcess();
  Feed(script, {std::string(kRealTokenLimit, '9'), "\n"});
  ReadReal();
  EXPECT_EQ(script.readCapacities.size(), 1u);  // the block after the token is not asked for
  DiscardLine();
  EXPECT_EQ(script.readCapacities.size(), 2u);
}

TEST(Input, CtrlZEndsTheInputForGood) {
  platform::Script& script = FreshProcess();
  Feed(script, {"12\x1A"
                "34\n",
                "56\n"});
  EXPECT_EQ(ReadAsDouble(), 12.0);
  EXPECT_EQ(ReadAsDouble(), 0.0);
  DiscardLine();
  EXPECT_EQ(ReadInteger(), 0);
  EXPECT_EQ(script.readCapacities.size(), 1u);
  EXPECT_EQ(IoStatus, 0);
}

TEST(Input, AFinalValueWithoutLineEndIsRead) {
  platform::Script& script = FreshProcess();
  Feed(script, {"3.25"});
  EXPECT_EQ(ReadAsDouble(), 3.25);
  DiscardLine();
  EXPECT_EQ(IoStatus, 0);
}

TEST(Input, ALoneCrIsNoLineEnd) {
  platform::Script& script = FreshProcess();
  Feed(script, {"1\r2\r3\r\n4\n"});
  EXPECT_EQ(ReadAsDouble(), 1.0);
  DiscardLine();  // drops "\r2\r3\r\n"
  EXPECT_EQ(ReadAsDouble(), 4.0);
}

TEST(Input, AByteOrderMarkJoinsTheFirstToken) {
  platform::Script& script = FreshProcess();
  Feed(script, {"\xEF\xBB\xBF"
                "1 2\n"});
  EXPECT_EQ(ReadAsDouble(), 0.0);
  EXPECT_EQ(IoStatus, kMalformedNumber);
  EXPECT_EQ(ReadAsDouble(), 2.0);
}

TEST(Input, AMalformedTokenIsConsumedAndReadingGoesOn) {
  platform::Script& script = FreshProcess();
  Feed(script, {"1,5 2 3\n"});
  EXPECT_TRUE(std::isfinite(ReadAsDouble()));
  EXPECT_EQ(IoStatus, kMalformedNumber);
  EXPECT_EQ(ReadAsDouble(), 2.0);
  EXPECT_EQ(ReadAsDouble(), 3.0);
  EXPECT_EQ(IoStatus, kMalformedNumber);  // a success leaves the code alone
}

// A token whose first bytes are a number and whose rest is not is malformed
// and consumed whole, up to its delimiter.
TEST(Input, ATokenThatRunsOnPastANumberIsMalformedWhole) {
  for (const char* malformed : {"1.5.3", "2e5x", "7-", "3e", "-", "+.e", "1e+", "12\xA0", "0x1"}) {
    platform::Script& script = FreshProcess();
    Feed(script, {std::string(malformed) + " 6\n"});
    EXPECT_TRUE(std::isfinite(ReadAsDouble())) << malformed;
    EXPECT_EQ(IoStatus, kMalformedNumber) << malformed;
    IoStatus = 0;
    EXPECT_EQ(ReadAsDouble(), 6.0) << malformed;
    EXPECT_EQ(IoStatus, 0) << malformed;
  }
}

TEST(Input, AFailedReadSetsItsCodeAndIsAskedAgain) {
  platform::Script& script = FreshProcess();
  script.reads.push_back({"12", 0});
  script.reads.push_back({"", 5});
  script.reads.push_back({"34 ", 0});
  // The token begun ends at the failure and is converted.
  EXPECT_EQ(ReadAsDouble(), 12.0);
  EXPECT_EQ(IoStatus, 5);
  EXPECT_EQ(ReadAsDouble(), 34.0);
  EXPECT_EQ(script.readCapacities.size(), 3u);
}

TEST(Input, AFailedReadEndsTheLineDropForThisRequestOnly) {
  platform::Script& script = FreshProcess();
  script.reads.push_back({"1 ", 0});
  script.reads.push_back({"", 5});
  script.reads.push_back({"rest\n2\n", 0});
  EXPECT_EQ(ReadAsDouble(), 1.0);
  DiscardLine();
  EXPECT_EQ(IoStatus, 5);
  // The end was not remembered, and "rest" was not dropped.
  EXPECT_EQ(ReadAsDouble(), 0.0);
  EXPECT_EQ(IoStatus, kMalformedNumber);
  EXPECT_EQ(ReadAsDouble(), 2.0);
}

TEST(Input, TheLastFailureOfAStatementDecides) {
  platform::Script& script = FreshProcess();
  script.reads.push_back({"", 6});
  script.reads.push_back({"x ", 0});
  script.reads.push_back({"", 33});
  ReadReal();
  ReadReal();
  EXPECT_EQ(IoStatus, kMalformedNumber);
  ReadReal();
  EXPECT_EQ(IoStatus, 33);
}

TEST(Input, StandardInputThatCannotBeObtainedIsAskedForAgain) {
  platform::Script& script = FreshProcess();
  script.inputRefusals = 2;
  Feed(script, {"9\n"});
  EXPECT_EQ(ReadAsDouble(), 0.0);
  EXPECT_EQ(IoStatus, kInputNotObtained);
  IoStatus = 0;
  DiscardLine();
  EXPECT_EQ(IoStatus, kInputNotObtained);
  EXPECT_EQ(ReadAsDouble(), 9.0);
  EXPECT_TRUE(script.readCapacities.size() == 1u);
}

}  // namespace
}  // namespace coordentry
