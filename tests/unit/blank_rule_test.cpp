// Portable. The reader against the blank and stop rule of
// console/channel_bytes.h, byte value by byte value: each of the 256 bytes
// stands beside every boundary the rule has (after a token, before one,
// inside a number, at a block's end, after the delivered bytes), and
// ReadReal, ReadInteger and DiscardLine, in several orders, must take the
// tokens and lines that the rule gives, after the same read calls. A change
// of the rule changes what is expected with it; a reader that follows the
// rule in one of its paths only fails here.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/channel_bytes.h"
#include "console/number_parsing.h"
#include "support/extended_values.h"
#include "support/scripted_run.h"

namespace coordentry {
namespace {

using test_support::FreshProcess;

// What the rule makes of a byte.
enum class Kind { Separator, LineEnd, EndOfInput, TokenByte };

Kind KindOf(unsigned char byte) {
  if (byte == kEndOfInputByte) return Kind::EndOfInput;
  if (byte == kLineFeed) return Kind::LineEnd;
  if (IsBlank(byte)) return Kind::Separator;
  return Kind::TokenByte;
}

// The model below knows no other kind of stop.
TEST(BlankRule, EveryStopByteIsABlankOrTheEndOfInputByte) {
  for (unsigned value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    EXPECT_EQ(EndsToken(byte), KindOf(byte) != Kind::TokenByte) << "byte " << value;
  }
  EXPECT_TRUE(IsBlank(kLineFeed));
  EXPECT_FALSE(IsBlank(kEndOfInputByte));
}

constexpr int kEnd = -1;

// The rule taken a byte at a time over the same reads, the token collected
// into a string; a read is asked for only when a byte is needed and none
// is waiting.
class RuleModel {
 public:
  explicit RuleModel(const std::vector<std::string>& reads) : reads_(reads.begin(), reads.end()) {}

  std::string TakeToken(std::size_t limit) {
    for (int byte = Peek();
         byte != kEnd && KindOf(static_cast<unsigned char>(byte)) != Kind::TokenByte;
         byte = Peek()) {
      ++at_;
    }
    std::string token;
    while (token.size() < limit) {
      const int byte = Peek();
      if (byte == kEnd || KindOf(static_cast<unsigned char>(byte)) != Kind::TokenByte) break;
      token += static_cast<char>(byte);
      ++at_;
    }
    return token;
  }

  void DiscardLine() {
    for (int byte = Peek(); byte != kEnd; byte = Peek()) {
      ++at_;
      if (KindOf(static_cast<unsigned char>(byte)) == Kind::LineEnd) return;
    }
  }

  // Nothing more will be taken: the reads ran out, or a Ctrl+Z waits.
  bool Exhausted() {
    return ended_ || (at_ < waiting_.size() &&
                      KindOf(static_cast<unsigned char>(waiting_[at_])) == Kind::EndOfInput);
  }

  std::size_t readCalls = 0;

 private:
  int Peek() {
    if (at_ == waiting_.size()) {
      if (ended_) return kEnd;
      ++readCalls;
      if (reads_.empty()) {
        ended_ = true;
        return kEnd;
      }
      waiting_ = reads_.front();
      reads_.pop_front();
      at_ = 0;
    }
    const auto byte = static_cast<unsigned char>(waiting_[at_]);
    return KindOf(byte) == Kind::EndOfInput ? kEnd : byte;
  }

  std::deque<std::string> reads_;
  std::string waiting_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

struct Fixture {
  std::string where;
  std::vector<std::string> reads;  // one read each, none longer than a block
  bool firstFillsABlock = false;   // where b stands depends on the block's end
};

// `b` beside every boundary of the rule, with tokens and lines around it.
std::vector<Fixture> FixturesFor(char b) {
  constexpr std::size_t kBlock = kBlockSize;
  const std::string one(1, b);
  const std::string rest = "34 5\n6\n";
  // A full block whose bytes from the third on are b: a short read after it
  // leaves them behind the delivered bytes, where they are no input.
  const std::string older = "9 " + std::string(10, b) + Blanks(kBlock - 12);
  std::vector<Fixture> fixtures = {
      {"after a token", {"12" + one + rest}},
      {"before a token", {"1 " + one + rest}},
      {"the input's first byte", {one + rest}},
      {"the input's last byte", {"1 2" + one}},
      {"after a token at the block's last byte", {Blanks(kBlock - 3) + "12" + one, rest}, true},
      {"the block's last byte before a token", {Blanks(kBlock - 1) + one, rest}, true},
      {"after a token that the block's end cut", {Blanks(kBlock - 2) + "12", one + rest}, true},
      {"after blanks that fill the block", {Blanks(kBlock), one + rest}, true},
      {"inside a token collected across reads",
       {Blanks(kBlock - 2) + "12", "3" + one + rest},
       true},
      {"after the delivered bytes, then the end", {older, "12"}, true},
      {"after the delivered bytes, then a read", {older, "12", rest}, true},
      {"after the delivered bytes, a line unended", {older, "1 x", "y\n7\n"}, true},
  };
  // Every place of the real's grammar, where the conversion in place must
  // stop exactly where the rule ends the token.
  for (const char* head : {"-", "+", "7", "7.", ".", "7e", "7E-", "7e+", "-.5e"}) {
    fixtures.push_back(
        {std::string("inside a number, after \"") + head + "\"", {head + one + "5 6\n7\n"}});
  }
  return fixtures;
}

// The orders of operations, repeated until the input has run out.
constexpr const char* kPrograms[] = {"R", "I", "RD", "DR", "RID"};

// Runs `program` over the fixture's reads, in the reader and in the model;
// the first difference, or "" when none.
std::string FirstDifference(const Fixture& fixture, const char* program) {
  platform::Script& script = FreshProcess();
  for (const std::string& read : fixture.reads) script.reads.push_back({read, 0});
  RuleModel model(fixture.reads);
  // Past the end, a few more operations see it stay.
  int afterTheEnd = 3;
  for (std::size_t step = 0; afterTheEnd > 0; ++step) {
    if (step > 1000) return "the operations did not run the input out";
    if (model.Exhausted()) --afterTheEnd;
    const char op = program[step % std::char_traits<char>::length(program)];
    const std::string at = "operation " + std::to_string(step) + " (" + op + ")";
    IoStatus = 0;
    std::int32_t expectedStatus = 0;
    if (op == 'R') {
      const Extended value = ReadReal();
      const std::string token = model.TakeToken(kRealTokenLimit);
      test_support::ExtendedBits expected = test_support::kZero;
      if (!token.empty()) {
        const ParsedReal parsed = ParseReal(Bytes(token), token.size());
        if (parsed.wellFormed) {
          expected = BitsOf(parsed.value);
        } else {
          expectedStatus = kMalformedNumber;
        }
      }
      if (expectedStatus == 0 && BitsOf(value) != expected) {
        return at + ": ReadReal gave " + test_support::Hex(BitsOf(value)) + ", the token \"" +
               token + "\" is " + test_support::Hex(expected);
      }
    } else if (op == 'I') {
      const std::int64_t value = ReadInteger();
      const std::string token = model.TakeToken(kIntegerTokenLimit);
      std::int64_t expected = 0;
      if (!token.empty()) {
        const ParsedInteger parsed = ParseInteger(Bytes(token), token.size());
        if (parsed.wellFormed) {
          expected = parsed.value;
        } else {
          expectedStatus = kMalformedNumber;
        }
      }
      if (expectedStatus == 0 && value != expected) {
        return at + ": ReadInteger gave " + std::to_string(value) + ", the token \"" + token +
               "\" is " + std::to_string(expected);
      }
    } else {
      DiscardLine();
      model.DiscardLine();
    }
    if (IoStatus != expectedStatus) {
      return at + ": IoStatus " + std::to_string(IoStatus) + ", not " +
             std::to_string(expectedStatus);
    }
    if (script.readCapacities.size() != model.readCalls) {
      return at + ": " + std::to_string(script.readCapacities.size()) + " read calls, not " +
             std::to_string(model.readCalls);
    }
  }
  for (std::uint32_t capacity : script.readCapacities) {
    if (capacity != kBlockSize) return "a read asked for " + std::to_string(capacity) + " bytes";
  }
  return "";
}

TEST(BlankRule, EveryByteBesideEveryBoundary) {
  std::vector<std::string> differences;
  for (unsigned value = 0; value < 256; ++value) {
    const char b = static_cast<char>(value);
    for (const Fixture& fixture : FixturesFor(b)) {
      // Each piece is one read: none may be cut by the block's end.
      for (const std::string& read : fixture.reads) {
        ASSERT_LE(read.size(), kBlockSize) << fixture.where;
        ASSERT_FALSE(read.empty()) << fixture.where;
      }
      if (fixture.firstFillsABlock) {
        ASSERT_EQ(fixture.reads[0].size(), kBlockSize) << fixture.where;
      }
      for (const char* program : kPrograms) {
        const std::string difference = FirstDifference(fixture, program);
        if (!difference.empty() && differences.size() < 20) {
          differences.push_back("byte " + std::to_string(value) + ", " + fixture.where +
                                ", program " + program + ": " + difference);
        }
      }
    }
  }
  std::string report;
  for (const std::string& difference : differences) report += difference + "\n";
  EXPECT_TRUE(differences.empty()) << report;
}

}  // namespace
}  // namespace coordentry
