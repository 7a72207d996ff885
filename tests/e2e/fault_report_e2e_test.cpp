// Runs that end with a fault: the report on standard error, exit code 1, and
// every prompt written before the fault handed out first.
#include <gtest/gtest.h>

#include <cstdlib>

#include "expected_text.h"
#include "program_under_test.h"
#include "run_checks.h"

namespace coordentry::e2e {
namespace {

constexpr std::string_view kInOutError = "EInOutError";
constexpr std::string_view kMalformed = "Invalid numeric input";
constexpr std::string_view kRangeError = "ERangeError";
constexpr std::string_view kRangeMessage = "Range check error";
constexpr std::string_view kOverflow = "EOverflow";
constexpr std::string_view kOverflowMessage = "Floating point overflow";

struct FaultRun {
  const char* name;
  std::string input;
  std::string_view kind;
  std::string_view message;
  std::string expectedOutput;
};

void PrintTo(const FaultRun& run, std::ostream* out) { *out << run.name; }

class Fault : public testing::TestWithParam<FaultRun> {};

TEST_P(Fault, IsReportedAfterThePromptsWrittenBeforeIt) {
  const FaultRun& fault = GetParam();
  RunResult run = RunWithInput(fault.input);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(SameBytes(run.out, fault.expectedOutput));
  EXPECT_TRUE(IsReport(run.err, fault.kind, fault.message));
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, Fault,
    testing::Values(
        FaultRun{"SquareValue", "1 2 3 4a\n0\n\n", kInOutError, kMalformed, SquarePromptLine()},
        // The statement still takes values 3 and 4 from the next line.
        FaultRun{"SecondSquareValueThenTheRestOnTheNextLine", "1 x\n3 4\n0\n\n", kInOutError,
                 kMalformed, SquarePromptLine()},
        FaultRun{"ByteOrderMarkBeforeTheFirstValue", "\xEF\xBB\xBF" "1 2 3 4\n0\n\n", kInOutError,
                 kMalformed, SquarePromptLine()},
        FaultRun{"CountWrittenAsAReal", "1 2 3 4\n2.0\n", kInOutError, kMalformed,
                 PromptsThroughTriangle(0)},
        FaultRun{"CountWithADecimalComma", "1 2 3 4\n2,0\n", kInOutError, kMalformed,
                 PromptsThroughTriangle(0)},
        FaultRun{"TriangleValue", "1 2 3 4\n2\n1 1 1 1 1 1x\n2 2 2 2 2 2\n\n", kInOutError,
                 kMalformed, PromptsThroughTriangle(1)}),
    [](const testing::TestParamInfo<FaultRun>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    TableSize, Fault,
    testing::Values(
        FaultRun{"MinusTwo", "0 0 0 0\n-2\n", kRangeError, kRangeMessage, PromptsThroughTriangle(0)},
        FaultRun{"TwoToThe31MinusOne", "0 0 0 0\n2147483647\n", kRangeError, kRangeMessage,
                 PromptsThroughTriangle(0)},
        FaultRun{"OneSlotOverTheByteLimit", "0 0 0 0\n44739242\n", kRangeError, kRangeMessage,
                 PromptsThroughTriangle(0)},
        // Its slot count wraps to 0: refused like the counts below it.
        FaultRun{"MinusOne", "0 0 0 0\n-1\n1 1 1 1 1 1\n", kRangeError, kRangeMessage,
                 PromptsThroughTriangle(0)}),
    [](const testing::TestParamInfo<FaultRun>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    RealOverflow, Fault,
    testing::Values(
        FaultRun{"BeyondTheDoubleRangeOnTheStore", "2e309 1 1 1\n0\n\n", kOverflow,
                 kOverflowMessage, SquarePromptLine()},
        FaultRun{"BeyondTheExtendedRangeInTheConversion", "0 0 0 0\n1\n1e4933 1 1 1 1 1\n\n",
                 kOverflow, kOverflowMessage, PromptsThroughTriangle(1)},
        // A malformed value earlier in the statement left its code pending.
        FaultRun{"AfterAMalformedValueOfTheSameStatement", "1 x\n2e309\n0\n\n", kInOutError,
                 kMalformed, SquarePromptLine()}),
    [](const testing::TestParamInfo<FaultRun>& info) { return std::string(info.param.name); });

TEST(Fault, TableThatCannotBeHadIsOutOfMemory) {
  RunOptions options;
  options.inputBytes = "0 0 0 0\n44739241\n";
  if (!ProgramIsSanitized()) {
    options.addressSpaceLimit = Platform().tableDenyingAddressSpace;
  } else {
    // AddressSanitizer's shadow memory cannot start under an address space
    // limit; its allocator is told to refuse the table instead.
    const char* given = std::getenv("ASAN_OPTIONS");
    options.environment.push_back(std::string("ASAN_OPTIONS=") + (given ? given : "") +
                                  ":max_allocation_size_mb=1024:allocator_may_return_null=1");
  }
  RunResult run = RunProgram(options);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(SameBytes(run.out, PromptsThroughTriangle(0)));
  std::string report = run.err;
  if (ProgramIsSanitized() && report.starts_with("==")) {
    report.erase(0, report.find('\n') + 1);  // the allocator's warning about the refusal
  }
  EXPECT_TRUE(IsReport(report, "EOutOfMemory", "Out of memory"));
}

TEST(Fault, OverflowEndsTheRunWithoutWaitingForMoreInput) {
  RunResult run = RunWithInputKeptOpen("2e309\n");
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(IsReport(run.err, kOverflow, kOverflowMessage));
}

TEST(Fault, MalformedValueLetsTheStatementReadOn) {
  RunResult waiting = RunUntilWaiting("1 x\n");
  EXPECT_EQ(waiting.end, RunEnd::Stopped) << "the values 3 and 4 were not waited for: "
                                          << Describe(waiting);

  RunResult ended = RunWithInputKeptOpen("1 x\n3 4\n");
  EXPECT_TRUE(ExitedWith(ended, 1));
  EXPECT_TRUE(SameBytes(ended.out, SquarePromptLine()));
  EXPECT_TRUE(IsReport(ended.err, kInOutError, kMalformed));
}

std::string OffsetOf(std::string_view input, std::string_view kind, std::string_view message) {
  RunResult run = RunWithInput(input);
  std::string offset;
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(IsReport(run.err, kind, message, &offset)) << "input " << Visible(input);
  return offset;
}

TEST(FaultOffset, NamesTheCheckOfTheFailingStatement) {
  const std::string square = OffsetOf("x 2 3 4\n", kInOutError, kMalformed);
  EXPECT_EQ(OffsetOf("x 2 3 4\n", kInOutError, kMalformed), square) << "a second run";
  EXPECT_EQ(OffsetOf("1 2 3 x\n", kInOutError, kMalformed), square) << "another value, same check";
  EXPECT_NE(OffsetOf("1 2 3 4\nx\n", kInOutError, kMalformed), square) << "the count's check";
  // The code left pending is raised by the report's own check.
  EXPECT_NE(OffsetOf("1 x\n2e309\n", kInOutError, kMalformed), square) << "the report's check";
}

// An overflow names the store that met it, or the scaling step, the same in
// every run: the statement's store, so a triangle's differs from the
// square's; the scaling step, whichever statement reads the real.
TEST(FaultOffset, AnOverflowNamesItsStoreOrTheScaling) {
  const std::string square = OffsetOf("2e309 1 1 1\n", kOverflow, kOverflowMessage);
  EXPECT_EQ(OffsetOf("2e309 1 1 1\n", kOverflow, kOverflowMessage), square) << "a second run";
  const std::string triangle =
      OffsetOf("0 0 0 0\n1\n2e309 1 1 1 1 1\n", kOverflow, kOverflowMessage);
  EXPECT_NE(triangle, square) << "a triangle's store";
  const std::string scaling = OffsetOf("1e4933 1 1 1\n", kOverflow, kOverflowMessage);
  EXPECT_NE(scaling, square);
  EXPECT_NE(scaling, triangle);
  EXPECT_EQ(OffsetOf("0 0 0 0\n1\n1e4933 1 1 1 1 1\n", kOverflow, kOverflowMessage), scaling)
      << "the scaling in another statement";
}

TEST(FaultOrder, PendingPromptsPrecedeTheReportOnAPipe) {
  RunOptions options;
  options.inputBytes = "1 2 3 4\n1\n1 1 1 x\n";
  options.error = ErrorTo::SameAsOutput;
  RunResult run = RunProgram(options);
  EXPECT_TRUE(ExitedWith(run, 1));
  const std::string prompts = PromptsThroughTriangle(1);
  ASSERT_TRUE(SameBytes(run.out.substr(0, prompts.size()), prompts));
  EXPECT_TRUE(IsReport(run.out.substr(prompts.size()), kInOutError, kMalformed));
}

TEST(FaultOrder, PendingPromptsPrecedeTheReportInAFile) {
  RunOptions options;
  options.inputBytes = "1 2 3 4\n1\n1 1 1 x\n";
  options.error = ErrorTo::SameAsOutput;
  std::string written;
  RunResult run = RunToFile(options, "coordentry_e2e_fault_output.txt", written);
  EXPECT_TRUE(ExitedWith(run, 1));
  const std::string prompts = PromptsThroughTriangle(1);
  ASSERT_TRUE(SameBytes(written.substr(0, prompts.size()), prompts));
  EXPECT_TRUE(IsReport(written.substr(prompts.size()), kInOutError, kMalformed));
}

}  // namespace
}  // namespace coordentry::e2e
