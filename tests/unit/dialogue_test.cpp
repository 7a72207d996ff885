/*
 * Runs the whole dialogue against a scripted platform and checks what it stored, wrote and read. A
 * test takes a fresh process, scripts its reads and any failures, and calls RunDialogueTrapped,
 * which yields the fault that ended the run or nothing. The results are then read from the globals
 * Square, TriangleCount, TriangleSlots and Triangles, and from the script's record of events,
 * writes and reads. Because those globals outlive a run, FreshProcess has to come before the
 * script is set up. Output to a pipe waits in a block, so a test that looks at the text either
 * makes the output a character device or calls DrainOutput first.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/input.h"
#include "console/io_status.h"
#include "fault/check_io.h"
#include "dialogue/prompts.h"
#include "support/extended_values.h"
#include "fault/fault_kinds.h"
#include "fault/fault_store.h"
#include "support/prompt_statements.h"
#include "support/scripted_run.h"

namespace coordentry {
namespace {

using test_support::Feed;
using test_support::FreshProcess;
using test_support::RunDialogueTrapped;
using test_support::WriteOf;

// Makes an owning string so that the pieces can be joined with +.
std::string Prompt(std::string_view text) { return std::string(text); }

// The number is passed as text, so the expected digits are spelled out by the test and not
// produced by the formatting under test.
std::string TrianglePrompt(const std::string& number) {
  return Prompt(TrianglePromptHead) + number + Prompt(TrianglePromptTail) + "\r\n";
}

// The count prompt has no line end of its own. In the recorded output the first triangle's prompt
// therefore follows it directly, as the operator's typed line end is not part of that output.
std::string SquareAndCountPrompts() { return Prompt(SquarePrompt) + "\r\n" + Prompt(CountPrompt); }

// The order is that in which the dialogue reads the values: the input "0 10 10 0" gives {0, 10,
// 10, 0}.
std::vector<double> SquareValues() {
  return {Square.UpperLeftX, Square.UpperLeftY, Square.LowerRightX, Square.LowerRightY};
}

// The index is not checked: Triangles must be set and i must be below TriangleSlots, which is why
// the tests assert the slot count before reading slots.
std::vector<double> Slot(std::uint32_t i) {
  const TTriangle& t = Triangles[i];
  return {t.X1, t.Y1, t.X2, t.Y2, t.X3, t.Y3};
}

// What slot 0 holds, since triangles are numbered from 1, and what a triangle with no input holds.
// Comparing with it does not tell -0.0 from 0.0, as the two are equal.
const std::vector<double> kZeroSlot(6, 0.0);

TEST(Dialogue, TheExampleRunOnAConsole) {
  platform::Script& script = FreshProcess();
  // On a character device a prompt goes out at once; on a pipe these short prompts would wait, and
  // the order of events below would differ.
  script.outputClass = platform::DeviceClass::Character;
  Feed(script, {"0 10 10 0\r\n", "2\r\n", "1 1 4 1 1 5\r\n", "2 2 6 2 2 7\r\n", "\r\n"});
  ASSERT_FALSE(RunDialogueTrapped().has_value());

  EXPECT_EQ(SquareValues(), (std::vector<double>{0, 10, 10, 0}));
  EXPECT_EQ(TriangleCount, 2u);
  // Two triangles need three slots, numbered 0 to 2. A smaller table must stop the test here,
  // before Slot(2) reads past its end.
  ASSERT_EQ(TriangleSlots, 3u);
  EXPECT_EQ(Slot(0), kZeroSlot);
  EXPECT_EQ(Slot(1), (std::vector<double>{1, 1, 4, 1, 1, 5}));
  EXPECT_EQ(Slot(2), (std::vector<double>{2, 2, 6, 2, 2, 7}));

  // The code pages come first, input before output; each prompt reaches the
  // console in one call before the read that answers it.
  const std::vector<std::string> expected = {"input code page 1251",
                                             "output code page 1251",
                                             WriteOf(test_support::SquareStatement()),
                                             "read",
                                             WriteOf(test_support::CountStatement()),
                                             "read",
                                             WriteOf(test_support::TriangleStatement(1)),
                                             "read",
                                             WriteOf(test_support::TriangleStatement(2)),
                                             "read",
                                             "read"};
  // Five reads for four groups of values: the last one is the closing line that the dialogue waits
  // for before it ends.
  EXPECT_EQ(script.events, expected);
  EXPECT_EQ(script.Output(), SquareAndCountPrompts() + TrianglePrompt("1") + TrianglePrompt("2"));
}

TEST(Dialogue, OnAPipeThePromptsGoOutInBlocks) {
  platform::Script& script = FreshProcess();
  Feed(script, {"0 10 10 0\n2\n1 1 4 1 1 5\n2 2 6 2 2 7\n\n"});
  // The prompts through the first triangle's fit in a block; the second
  // triangle's prompt fills it, and the rest waits for the process end.
  const std::string all = test_support::StatementsThroughTriangle(2);
  // These three checks guard the premise of the test: one triangle's prompts stay below a block
  // and two triangles' prompts lie between one and two blocks. That gives exactly one write during
  // the run and one at the drain.
  ASSERT_LT(test_support::StatementsThroughTriangle(1).size(), kBlockSize)
      << "the block no longer ends in the second triangle's prompt";
  ASSERT_GT(all.size(), kBlockSize) << "the block no longer ends in the second triangle's prompt";
  ASSERT_LT(all.size(), 2 * kBlockSize) << "the prompts fill more than one block";
  ASSERT_FALSE(RunDialogueTrapped().has_value());
  ASSERT_EQ(script.writes.size(), 1u);
  // The cut is made by size and not at the end of a statement, so this write stops inside the
  // second triangle's prompt.
  EXPECT_EQ(script.writes[0], all.substr(0, kBlockSize));
  DrainOutput();
  ASSERT_EQ(script.writes.size(), 2u);
  EXPECT_EQ(script.writes[1], all.substr(kBlockSize));
}

TEST(Dialogue, EmptyInputRunsThroughWithZeros) {
  platform::Script& script = FreshProcess();
  script.outputClass = platform::DeviceClass::Character;
  ASSERT_FALSE(RunDialogueTrapped().has_value());
  EXPECT_EQ(script.Output(), SquareAndCountPrompts());
  EXPECT_EQ(SquareValues(), (std::vector<double>(4, 0.0)));
  EXPECT_EQ(TriangleCount, 0u);
  ASSERT_EQ(TriangleSlots, 1u);
  EXPECT_EQ(Slot(0), kZeroSlot);
  // The end of input is remembered: after the first read finds nothing, the count and the final
  // line are answered without asking the platform again.
  EXPECT_EQ(script.readCapacities.size(), 1u);
}

TEST(Dialogue, InputEndingEarlyLeavesZeros) {
  platform::Script& script = FreshProcess();
  // The 9 has no line end behind it and still counts as a complete value. The count of 3 stands,
  // so all three prompts appear though the input ends in the first triangle.
  Feed(script, {"1 2 3 4\n3\n7 8 9"});
  ASSERT_FALSE(RunDialogueTrapped().has_value());
  DrainOutput();
  EXPECT_EQ(script.Output(), SquareAndCountPrompts() + TrianglePrompt("1") + TrianglePrompt("2") +
                                 TrianglePrompt("3"));
  EXPECT_EQ(Slot(1), (std::vector<double>{7, 8, 9, 0, 0, 0}));
  EXPECT_EQ(Slot(2), kZeroSlot);
  EXPECT_EQ(Slot(3), kZeroSlot);
}

TEST(Dialogue, NegativeZeroIsStoredAsSuch) {
  platform::Script& script = FreshProcess();
  Feed(script, {"-0 0 0 0\n1\n-0 -.0 0 -0e5 1e-400 -1e-400\n\n"});
  ASSERT_FALSE(RunDialogueTrapped().has_value());
  // The sign bit has to be tested, as -0.0 == 0.0 would let a lost sign pass.
  EXPECT_TRUE(std::signbit(Square.UpperLeftX));
  const TTriangle& t = Triangles[1];
  // The line fills X1 to Y3 in order, so Y2 is -0e5 and Y3 is -1e-400. The latter is too small for
  // a double and becomes zero, but keeps its minus sign.
  EXPECT_TRUE(std::signbit(t.X1) && std::signbit(t.Y1) && std::signbit(t.Y2) && std::signbit(t.Y3));
  EXPECT_FALSE(std::signbit(t.X2) || std::signbit(t.X3));
  EXPECT_EQ(t.X3, 0.0);
}

// An input given in one read, with the square and the count it must lead to; used by
// EachGroupStartsOnAFreshLine.
struct GroupingCase {
  const char* input;
  std::vector<double> square;
  std::uint32_t count;
};

TEST(Dialogue, InfiniteAndSubnormalValuesAreStoredWithoutAFault) {
  platform::Script& script = FreshProcess();
  Feed(script, {"1e5120 -0e5120 0 0\n1\n0e99999 0 0 0 0 4.9e-324\n\n"});
  ASSERT_FALSE(RunDialogueTrapped().has_value());
  const double infinity = std::numeric_limits<double>::infinity();
  // Here the huge exponent decides, even with zero digits: -0e5120 is stored as negative infinity,
  // whereas -0e5 in the test above stays a zero.
  EXPECT_EQ(SquareValues(), (std::vector<double>{infinity, -infinity, 0.0, 0.0}));
  // 0x1p-1074 is the smallest positive double, to which 4.9e-324 rounds; flushing subnormals to
  // zero would lose it.
  EXPECT_EQ(Slot(1), (std::vector<double>{infinity, 0.0, 0.0, 0.0, 0.0, 0x1p-1074}));
}

TEST(Dialogue, EachGroupStartsOnAFreshLine) {
  // In the third input the 2 behind the square's values is dropped with the rest of its line, so
  // the count is the 1 of the next line. Were the line not finished first, the count would be 2.
  const GroupingCase cases[] = {
      {"1 2 3 4 5 6\n1\n9 9 9 9 9 9 9\n\n", {1, 2, 3, 4}, 1},  // surplus dropped
      {"1\n2 3\n\n4\n0\n\n", {1, 2, 3, 4}, 0},                 // spread over lines
      {"1 2 3 4 2\n1\n", {1, 2, 3, 4}, 1},                     // the count waits for its line
  };
  for (const GroupingCase& c : cases) {
    platform::Script& script = FreshProcess();
    Feed(script, {c.input});
    ASSERT_FALSE(RunDialogueTrapped().has_value()) << c.input;
    EXPECT_EQ(SquareValues(), c.square) << c.input;
    EXPECT_EQ(TriangleCount, c.count) << c.input;
  }
}

TEST(Dialogue, TheCountIsTakenModulo2To32) {
  // The count keeps its low 32 bits: 4294967297 - 4294967296 = 1. The $ marks hexadecimal, so
  // $100000003 is 4294967296 + 3 and leaves 3.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"4294967296", 0}, {"4294967297", 1}, {"$100000003", 3}};
  for (const auto& [count, expected] : cases) {
    platform::Script& script = FreshProcess();
    Feed(script, {std::string("0 0 0 0\n") + count + "\n"});
    ASSERT_FALSE(RunDialogueTrapped().has_value()) << count;
    EXPECT_EQ(TriangleCount, expected);
    EXPECT_EQ(TriangleSlots, expected + 1);
  }
}

TEST(Dialogue, TriangleNumbersStandRightBeforeTheTail) {
  platform::Script& script = FreshProcess();
  Feed(script, {"0 0 0 0\n10\n"});
  ASSERT_FALSE(RunDialogueTrapped().has_value());
  DrainOutput();
  std::string output = script.Output();
  // With the head before the number and the tail after it, the prompt for 1 cannot be found inside
  // the prompt for 10.
  EXPECT_NE(output.find(TrianglePrompt("1")), std::string::npos);
  EXPECT_NE(output.find(TrianglePrompt("10")), std::string::npos);
  EXPECT_EQ(output.find(TrianglePrompt("11")), std::string::npos);
}

TEST(Dialogue, CountsTheTableCannotHoldAreRangeErrors) {
  // A slot takes 48 bytes and the table must stay below 2 GiB. The count 44739242 needs 44739243 *
  // 48 = 2147483664 bytes, just above 2147483647, while one less still fits. A count of -1 becomes
  // 4294967295, for which adding slot 0 would wrap to 0 in 32 bits.
  for (const char* count : {"-2", "2147483647", "2147483646", "44739242", "-1", "4294967295"}) {
    platform::Script& script = FreshProcess();
    script.outputClass = platform::DeviceClass::Character;
    Feed(script, {std::string("0 0 0 0\n") + count + "\n"});
    auto fault = RunDialogueTrapped();
    ASSERT_TRUE(fault.has_value()) << count;
    EXPECT_STREQ(fault->fault->ClassName(), "ERangeError");
    EXPECT_STREQ(fault->fault->Message(), "Range check error");
    // The range check comes before the table is requested and before any triangle prompt.
    EXPECT_EQ(Triangles, nullptr);
    EXPECT_EQ(script.Output(), SquareAndCountPrompts()) << count;
  }
}

// The scripted blocks are this process's memory: a 32-bit Windows process's
// 2 GiB never hold the largest table (2147483616 bytes) beside the program.
#if defined(_WIN32) && !defined(_WIN64)
constexpr bool kLargestTableFits = false;
#else
constexpr bool kLargestTableFits = true;
#endif

TEST(Dialogue, TheTableIsOneZeroedBlockOfItsSlots) {
  for (std::uint32_t count : {0u, 1u, 1000u, 44739241u}) {
    platform::Script& script = FreshProcess();
    script.writeFailures[0] = 5;  // ends a long run at the first block of prompts
    Feed(script, {"0 0 0 0\n" + std::to_string(count) + "\n"});
    // Kept without an assertion, because the long runs are meant to end in the scripted write
    // failure.
    const auto fault = RunDialogueTrapped();
    // One request for the whole table, slot 0 included: a count of 0 asks for 48 bytes and 1000
    // asks for 1001 * 48 = 48048.
    EXPECT_EQ(script.blocksAskedFor, std::vector<std::size_t>{(count + std::size_t{1}) * 48});
    if (count == 44739241u && !kLargestTableFits) {
      ASSERT_TRUE(fault.has_value());
      EXPECT_EQ(fault->fault, &OutOfMemoryFault());
      EXPECT_EQ(TriangleSlots, 0u);
    } else {
      EXPECT_EQ(TriangleSlots, count + 1) << count;
    }
  }
}

TEST(Dialogue, ATableThatCannotBeHadIsTheStartUpOutOfMemoryFault) {
  platform::Script& script = FreshProcess();
  script.outputClass = platform::DeviceClass::Character;
  script.blocksRefused = true;
  Feed(script, {"0 0 0 0\n", "2\n", "1 2 3 4 5 6\n"});
  auto fault = RunDialogueTrapped();
  ASSERT_TRUE(fault.has_value());
  // The address is compared, not the text: it must be the object made beforehand, as raising it
  // then needs no further memory.
  EXPECT_EQ(fault->fault, &OutOfMemoryFault());
  EXPECT_EQ(Triangles, nullptr);
  EXPECT_EQ(TriangleSlots, 0u);
  // No triangle prompt, and the triangle's line is never read.
  EXPECT_EQ(script.Output(), SquareAndCountPrompts());
  EXPECT_EQ(script.readCapacities.size(), 2u);
}

TEST(Dialogue, AMalformedValueEndsTheRunAfterItsStatement) {
  struct Case {
    const char* input;
    double next;  // the value after the statement's line
    bool countPromptWritten;
  };
  // In the first input the bad x still takes the second place, 3 and 4 complete the square, and
  // junk goes with the rest of the line, so the next value is 2. In the second and third, 2.0 and
  // 1,5 are no whole numbers, so the count fails after its prompt.
  const Case cases[] = {
      {"1 x\n3 4 junk\n2\n", 2, false},  // the group is read to its end first
      {"1 2 3 4\n2.0\n5\n", 5, true},
      {"1 2 3 4\n1,5\n5\n", 5, true},
      {"1 2 3 4\n1\n1 2 3 4 5 6,0\n7\n", 7, true},
  };
  for (const Case& c : cases) {
    platform::Script& script = FreshProcess();
    Feed(script, {c.input});
    auto fault = RunDialogueTrapped();
    ASSERT_TRUE(fault.has_value()) << c.input;
    EXPECT_STREQ(fault->fault->ClassName(), "EInOutError");
    EXPECT_EQ(static_cast<EInOutError*>(fault->fault)->IoCode, kMalformedNumber);
    EXPECT_STREQ(fault->fault->Message(), "Invalid numeric input");
    // The code has moved into the fault and the status is clear, so the same error is not raised
    // again by a later check.
    EXPECT_EQ(IoStatus, 0);
    // The statement's line is gone, the next one not begun.
    EXPECT_EQ(test_support::Narrowed(ReadReal()), c.next) << c.input;
    EXPECT_EQ(IoStatus, 0) << c.input;
    // The prompts may still be waiting for a full block, and the search below would miss them.
    DrainOutput();
    EXPECT_EQ(script.Output().find(Prompt(CountPrompt)) != std::string::npos, c.countPromptWritten);
  }
}

TEST(Dialogue, AMalformedCountNeverSizesTheTable) {
  platform::Script& script = FreshProcess();
  Feed(script, {"0 0 0 0\n-x5\n"});
  ASSERT_TRUE(RunDialogueTrapped().has_value());
  // The status is checked between reading the count and sizing the table, so whatever value a
  // malformed count left is not used.
  EXPECT_EQ(Triangles, nullptr);
}

TEST(Dialogue, TheCheckFollowsEveryStatement) {
  // Each prompt's write fails in turn: the fault comes right after that
  // prompt, before the next read. A line a read, as an operator types them,
  // so that a missing check would show as a further read.
  for (std::size_t failing = 0; failing < 3; ++failing) {
    platform::Script& script = FreshProcess();
    script.outputClass = platform::DeviceClass::Character;
    // On a character device a prompt is one write, so the write numbers 0, 1 and 2 are the
    // square's, the count's and the first triangle's.
    script.writeFailures[failing] = 5;
    Feed(script, {"1 2 3 4\n", "1\n", "1 2 3 4 5 6\n", "\n"});
    auto fault = RunDialogueTrapped();
    ASSERT_TRUE(fault.has_value());
    EXPECT_STREQ(fault->fault->Message(), "File access denied");
    const std::string statements[] = {test_support::SquareStatement(),
                                      test_support::CountStatement(),
                                      test_support::TriangleStatement(1)};
    EXPECT_EQ(script.events.back(), WriteOf(statements[failing]));
  }
}

TEST(Dialogue, AFailingReadIsReportedAfterItsStatement) {
  struct Case {
    const char* where;
    std::vector<std::string> lines;  // a read each, before the one that fails
    std::int32_t code;
    const char* message;
  };
  // The number of good lines picks the statement that fails. After two lines the third read is the
  // triangle's; with a count of 0 the same third read is already the final line.
  const Case cases[] = {
      {"a triangle's values", {"1 2 3 4\n", "1\n"}, 112, "I/O error 112"},
      {"the final line", {"1 2 3 4\n", "1\n", "1 2 3 4 5 6\n"}, 5, "File access denied"},
      {"the final line after no triangle", {"1 2 3 4\n", "0\n"}, 5, "File access denied"},
  };
  for (const Case& c : cases) {
    platform::Script& script = FreshProcess();
    for (const std::string& line : c.lines) script.reads.push_back({line, 0});
    script.reads.push_back({"", c.code});
    auto fault = RunDialogueTrapped();
    ASSERT_TRUE(fault.has_value()) << c.where;
    EXPECT_STREQ(fault->fault->Message(), c.message) << c.where;
    EXPECT_EQ(static_cast<EInOutError*>(fault->fault)->IoCode, c.code) << c.where;
  }
}

TEST(CheckIo, MessagesComeFromTheTableOrTheTemplate) {
  // Codes without a text of their own are put into the template as signed decimals. INT32_MIN is
  // included because its magnitude does not fit in 32 signed bits, so plain negation would
  // overflow.
  const std::pair<std::int32_t, const char*> cases[] = {{106, "Invalid numeric input"},
                                                        {104, "I/O error 104"},
                                                        {105, "I/O error 105"},
                                                        {109, "I/O error 109"},
                                                        {5, "File access denied"},
                                                        {2, "File not found"},
                                                        {3, "Invalid filename"},
                                                        {4, "Too many open files"},
                                                        {100, "Read beyond end of file"},
                                                        {101, "Disk full"},
                                                        {112, "I/O error 112"},
                                                        {-7, "I/O error -7"},
                                                        {INT32_MIN, "I/O error -2147483648"}};
  for (const auto& [code, message] : cases) {
    IoStatus = code;
    auto fault = test_support::Trapped([] { CheckIo(); });
    ASSERT_TRUE(fault.has_value());
    EXPECT_STREQ(fault->fault->Message(), message);
    EXPECT_EQ(static_cast<EInOutError*>(fault->fault)->IoCode, code);
    EXPECT_EQ(IoStatus, 0);
  }
  // The last check in the loop left the status at 0, and with no code pending CheckIo raises
  // nothing.
  EXPECT_FALSE(test_support::Trapped([] { CheckIo(); }).has_value());
}

}  // namespace
}  // namespace coordentry
