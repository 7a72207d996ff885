#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/channel_bytes.h"
#include "support/fresh_process.h"

namespace coordentry {
namespace {

using test_support::FreshProcess;

std::vector<std::size_t> WriteSizes(const platform::Script& script) {
  // Sizes show where one write ended and the next began, which the joined text of Output() can't.
  std::vector<std::size_t> sizes;
  for (const std::string& write : script.writes) sizes.push_back(write.size());
  return sizes;
}

TEST(Output, AConsoleGetsEachStatementAsItEnds) {
  platform::Script& script = FreshProcess();
  script.outputClass = platform::DeviceClass::Character;
  WriteText("abc");
  EXPECT_TRUE(script.writes.empty());
  // The line end joins the pending text, so both leave in one write; "de" has no line end and
  // needs the flush.
  EndLine();
  WriteText("de");
  FlushOutput();
  FlushOutput();  // nothing pending: no call
  EXPECT_EQ(script.writes, (std::vector<std::string>{"abc\r\n", "de"}));
}

// A line shorter than a block, then a text that fills two blocks and leaves
// 46 bytes.
TEST(Output, AFileOrPipeGetsWholeBlocksAndTheRestAtTheDrain) {
  platform::Script& script = FreshProcess();
  const std::size_t line = kBlockSize / 2;
  std::string text(2 * kBlockSize + 46 - kLineEndLength, 'a');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  WriteText(text.substr(0, line));
  EndLine();
  FlushOutput();
  EXPECT_TRUE(script.writes.empty());
  WriteText(text.substr(line));
  EXPECT_EQ(WriteSizes(script), (std::vector<std::size_t>{kBlockSize, kBlockSize}));
  DrainOutput();
  EXPECT_EQ(WriteSizes(script), (std::vector<std::size_t>{kBlockSize, kBlockSize, 46}));
  EXPECT_EQ(script.Output(), text.substr(0, line) + kLineEnd + text.substr(line));
}

TEST(Output, ABlockThatBecomesFullIsHandedOverAtOnce) {
  platform::Script& script = FreshProcess();
  WriteText(std::string(kBlockSize - 1, 'x'));
  EXPECT_TRUE(script.writes.empty());
  WriteText("y");
  EXPECT_EQ(WriteSizes(script), (std::vector<std::size_t>{kBlockSize}));
  DrainOutput();
  EXPECT_EQ(script.writes.size(), 1u);  // nothing pending, no call
}

TEST(Output, TextIsWrittenUnchangedZeroBytesIncluded) {
  platform::Script& script = FreshProcess();
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end.
  const std::string bytes("\x00\xFF\xC2\r\n\x1A", 6);
  WriteText(bytes);
  WriteText("");
  DrainOutput();
  EXPECT_EQ(script.Output(), bytes);
}

TEST(Output, NumbersInPlainDecimal) {
  // The magnitude of INT64_MIN is one more than INT64_MAX, so it can't be had by negating within
  // the signed type.
  const std::pair<std::int64_t, const char*> cases[] = {{0, "0"},
                                                        {7, "7"},
                                                        {10, "10"},
                                                        {4294967295, "4294967295"},
                                                        {-1, "-1"},
                                                        {INT64_MAX, "9223372036854775807"},
                                                        {INT64_MIN, "-9223372036854775808"}};
  for (const auto& [value, text] : cases) {
    platform::Script& script = FreshProcess();
    WriteNumber(value);
    DrainOutput();
    EXPECT_EQ(script.Output(), text);
  }
}

// Where the block's room for a number runs out: its digits formed in place
// or in the scratch area, the block full exactly at the last digit or
// handed over in the middle of the number, the bytes and the calls the same.
TEST(Output, ANumberAtTheBlocksEnd) {
  struct Case {
    std::size_t room;  // the block's bytes not yet pending
    std::int64_t value;
    bool blockWritten;  // before the drain
  };
  // INT64_MIN has 20 bytes, 4294967295 10.
  const Case cases[] = {
      {21, INT64_MIN, false},   // in place, all but one byte pending
      {20, INT64_MIN, true},    // the last digit fills the block
      {19, INT64_MIN, true},    // full in the middle, one digit left over
      {20, 4294967295, false},  // a short number where the longest would not fit
      {10, 4294967295, true},   // exactly full
      {1, 7, true},
      {kBlockSize, INT64_MAX, false},
  };
  for (const Case& c : cases) {
    platform::Script& script = FreshProcess();
    const std::string head(kBlockSize - c.room, 'h');
    WriteText(head);
    WriteNumber(c.value);
    const std::vector<std::size_t> expected(c.blockWritten ? 1 : 0, kBlockSize);
    EXPECT_EQ(WriteSizes(script), expected) << c.room << " " << c.value;
    WriteText("t");
    DrainOutput();
    EXPECT_EQ(script.Output(), head + std::to_string(c.value) + "t") << c.room;
  }
}

TEST(Output, MissingStandardOutputSets105OnEveryAppend) {
  platform::Script& script = FreshProcess();
  script.outputRefusals = 1000;
  WriteText("abc");
  EXPECT_EQ(IoStatus, kOutputNotObtained);
  // Cleared by hand, so that a later 105 can only come from a later call.
  IoStatus = 0;
  FlushOutput();
  DrainOutput();
  EXPECT_EQ(IoStatus, 0);  // neither tries to open it
  WriteNumber(5);
  EXPECT_EQ(IoStatus, kOutputNotObtained);
  // Two of the 1000 refusals are used up, one by each append; the flush and the drain took none.
  EXPECT_EQ(script.outputRefusals, 998);
  EXPECT_TRUE(script.writes.empty());
}

TEST(Output, AnUnusableHandleIsReleasedAndTriedAgainLater) {
  platform::Script& script = FreshProcess();
  script.outputClass = platform::DeviceClass::Unusable;
  WriteText("lost");
  EXPECT_EQ(IoStatus, kOutputNotObtained);
  EXPECT_EQ(script.releases, 1);
  // A failed attempt is not remembered: the next append asks for the handle again and finds it
  // usable, but "lost" was not kept for it.
  script.outputClass = platform::DeviceClass::Other;
  WriteText("kept");
  DrainOutput();
  EXPECT_EQ(script.Output(), "kept");
}

TEST(Output, AFailedBlockIsDiscardedAndTheStatementGoesOn) {
  platform::Script& script = FreshProcess();
  script.writeFailures[0] = 32;
  WriteText(std::string(100, 'a'));
  // 28 of the 200 fill the block and the other 172 are dropped with it. Had they been kept, the
  // last write would not be "c" alone.
  WriteText(std::string(200, 'b'));  // fills the block, which fails; the rest is dropped
  EXPECT_EQ(IoStatus, 32);
  WriteText("c");
  DrainOutput();
  EXPECT_EQ(script.writes.back(), "c");
  // The later write succeeds but does not clear the earlier error.
  EXPECT_EQ(IoStatus, 32);
}

TEST(Output, AFailedFlushOrDrainDiscardsThePendingBytes) {
  for (auto device : {platform::DeviceClass::Character, platform::DeviceClass::Other}) {
    platform::Script& script = FreshProcess();
    script.outputClass = device;
    script.writeFailures[0] = 28;
    WriteText("abc");
    // On the character device this is the write that fails, leaving the drain nothing to do; on
    // the other device the text stays pending and the first drain fails.
    EndLine();
    DrainOutput();
    EXPECT_EQ(IoStatus, 28);
    DrainOutput();
    // The failed write is recorded too, so a second entry would mean that the bytes were kept and
    // tried again.
    EXPECT_EQ(script.writes.size(), 1u);
  }
}

}  // namespace
}  // namespace coordentry
