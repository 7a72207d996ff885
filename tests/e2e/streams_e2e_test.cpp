// Standard streams that are missing, full or broken, and when redirected
// output reaches its file or pipe.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "expected_text.h"
#include "program_under_test.h"
#include "run_checks.h"

namespace coordentry::e2e {

using namespace test_support;

namespace {

std::string IoError(int code) { return "I/O error " + std::to_string(code); }

// A writer that starts late on purpose: the program meets its non-blocking
// input with nothing in it, and must wait, not fail. What decides is that
// the run ends as with a blocking pipe.
TEST(NonBlockingStreams, InputFromALateWriterIsWaitedFor) {
  RunOptions options;
  options.inputBytes = "0 10 10 0\n1\n1 1 4 1 1 5\n\n";
  options.child.nonBlockingDescriptors = {0};
  options.inputDelay = Milliseconds(300);
  options.inputByteAtATime = true;
  RunResult run = RunProgram(options);
  EXPECT_TRUE(ExitedWith(run, 0));
  EXPECT_TRUE(SameBytes(run.out, PromptsThroughTriangle(1)));
  EXPECT_TRUE(SameBytes(run.err, ""));
}

// 100,000 triangles to a non-blocking pipe whose reader starts late: the
// pipe fills, and every byte after that must still arrive.
TEST(NonBlockingStreams, OutputToALateReaderArrivesWhole) {
  constexpr std::uint32_t kTriangles = 100000;
  const std::filesystem::path inputPath = TemporaryFile("coordentry_e2e_many.txt");
  {
    std::ofstream input(inputPath, std::ios::binary);
    input << "0 10 10 0\n" << kTriangles << "\n";
    for (std::uint32_t i = 0; i < kTriangles; ++i) input << "1 1 4 1 1 5\n";
    input << "\n";
  }
  RunOptions options;
  options.input = InputFrom::File;
  options.inputPath = inputPath.string();
  options.child.nonBlockingDescriptors = {0, 1};
  options.outputDelay = Milliseconds(500);
  RunResult run = RunProgram(options);
  std::filesystem::remove(inputPath);
  EXPECT_TRUE(ExitedWith(run, 0));
  EXPECT_TRUE(SameBytes(run.err, ""));
  const std::string expected = PromptsThroughTriangle(kTriangles);
  EXPECT_EQ(run.out.size(), expected.size());
  EXPECT_TRUE(run.out == expected) << "the output differs from the prompts of every triangle";
}

TEST(Streams, ClosedInputFailsTheSquareStatement) {
  if (!Platform().closedDescriptorIsMissingStream) {
    GTEST_SKIP() << "wine gives a process a standard handle of its own for a closed descriptor";
  }
  RunOptions options;
  options.input = InputFrom::Closed;
  RunResult run = RunProgram(options);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(SameBytes(run.out, SquarePromptLine()));
  EXPECT_TRUE(IsReport(run.err, "EInOutError", IoError(104)));
}

TEST(Streams, ClosedOutputFailsTheSquarePrompt) {
  if (!Platform().closedDescriptorIsMissingStream) {
    GTEST_SKIP() << "wine gives a process a standard handle of its own for a closed descriptor";
  }
  RunOptions options;
  options.output = OutputTo::Closed;
  RunResult run = RunProgram(options);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(IsReport(run.err, "EInOutError", IoError(105)));
}

TEST(Streams, FullCharacterDeviceFailsTheFirstLineEnd) {
  RunOptions options;
  options.output = OutputTo::DevFull;
  RunResult run = RunProgram(options);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(IsReport(run.err, "EInOutError", IoError(Platform().deviceFullWriteCode)));
}

struct BrokenPipeRun {
  const char* name;
  std::string input;
  int exitCode;
  bool reported;
  std::string prompts;  // what the run appends before it ends
  std::size_t blocks;   // of them, the whole blocks written during the dialogue
};

void PrintTo(const BrokenPipeRun& run, std::ostream* out) { *out << run.name; }

class BrokenOutputPipe : public testing::TestWithParam<BrokenPipeRun> {};

// The reader of standard output has gone before the program starts. Each case
// must end by its exit code, never by SIGPIPE.
TEST_P(BrokenOutputPipe, FailsTheWriteWithThePlatformCode) {
  ASSERT_EQ(GetParam().prompts.size() / kOutputBlock, GetParam().blocks)
      << "the prompts no longer fill the blocks this run is about";
  RunOptions options;
  options.inputBytes = GetParam().input;
  options.output = OutputTo::BrokenPipe;
  RunResult run = RunProgram(options);
  EXPECT_TRUE(ExitedWith(run, GetParam().exitCode));
  if (GetParam().reported) {
    EXPECT_TRUE(IsReport(run.err, "EInOutError", IoError(Platform().brokenPipeWriteCode)));
  } else {
    EXPECT_TRUE(SameBytes(run.err, ""));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BrokenOutputPipe,
    testing::Values(
        // The second triangle prompt fills the first block.
        BrokenPipeRun{"BlockWrittenDuringTheDialogue", "0 0 0 0\n2\n1 1 1 1 1 1\n2 2 2 2 2 2\n\n",
                      1, true, PromptsThroughTriangle(2), 1},
        // The malformed value's fault is replaced by the failed drain of the prompt.
        BrokenPipeRun{"PromptPendingWhenAFaultArises", "x 0 0 0\n", 1, true, SquarePromptLine(), 0},
        // The prompts pending at the normal end are lost: that is reported too.
        BrokenPipeRun{"PromptPendingAtTheNormalEnd", "", 1, true, PromptsThroughTriangle(0), 0}),
    [](const testing::TestParamInfo<BrokenPipeRun>& info) { return std::string(info.param.name); });

TEST(Streams, ClosedErrorLosesTheReportButNotTheExitCode) {
  RunOptions options;
  options.inputBytes = "x\n";
  options.error = ErrorTo::Closed;
  RunResult run = RunProgram(options);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(SameBytes(run.out, SquarePromptLine()));
}

TEST(OutputBlocks, FileReceivesEveryByteAtTheEnd) {
  RunOptions options;
  options.inputBytes = "0 10 10 0\n1\n1 1 4 1 1 5\n\n";
  std::string written;
  RunResult run = RunToFile(options, "coordentry_e2e_output.txt", written);
  EXPECT_TRUE(ExitedWith(run, 0));
  EXPECT_EQ(written.size(), PromptsThroughTriangle(1).size());
  EXPECT_TRUE(SameBytes(written, PromptsThroughTriangle(1)));
}

// A file that may grow to 100 bytes takes only part of the first block, which
// goes out during the dialogue: the write of the rest fails, and that
// failure is reported, not lost.
TEST(OutputBlocks, AFileThatCannotTakeTheWholeBlockFailsItsWrite) {
  if (!Platform().fileTooLargeWriteCode) {
    GTEST_SKIP() << "the program's platform has no file size limit";
  }
  ASSERT_LT(100u, kOutputBlock);
  ASSERT_GE(PromptsThroughTriangle(2).size(), kOutputBlock) << "no block fills during the dialogue";
  RunOptions options;
  options.inputBytes = "0 10 10 0\n2\n1 1 4 1 1 5\n2 2 6 2 2 7\n\n";
  options.child.fileSizeLimit = 100;
  std::string written;
  RunResult run = RunToFile(options, "coordentry_e2e_limited.txt", written);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(IsReport(run.err, "EInOutError", IoError(*Platform().fileTooLargeWriteCode)));
  EXPECT_TRUE(SameBytes(written, PromptsThroughTriangle(2).substr(0, 100)));
}

struct LimitedFileRun {
  const char* name;
  rlim_t (*limit)(std::size_t written);  // from what the run writes in all
  int count;                             // of triangles
  std::size_t blocks;  // whole blocks written during the dialogue, within the limit
};

void PrintTo(const LimitedFileRun& run, std::ostream* out) { *out << run.name; }

class FileSizeLimitAtTheEnd : public testing::TestWithParam<LimitedFileRun> {};

// The dialogue ends normally with output pending, which the file cannot
// take: the last write fails, and that is reported with exit code 1.
TEST_P(FileSizeLimitAtTheEnd, TheLastWriteFailsAndIsReported) {
  if (!Platform().fileTooLargeWriteCode) {
    GTEST_SKIP() << "the program's platform has no file size limit";
  }
  const LimitedFileRun& c = GetParam();
  const std::string prompts = PromptsThroughTriangle(static_cast<std::uint32_t>(c.count));
  const rlim_t limit = c.limit(prompts.size());
  // Output pending at the end, beyond the limit, and every block before it within.
  ASSERT_EQ(prompts.size() / kOutputBlock, c.blocks) << "the prompts fill other blocks now";
  ASSERT_NE(prompts.size() % kOutputBlock, 0u) << "nothing is pending at the end";
  ASSERT_LE(c.blocks * kOutputBlock, limit) << "a block during the dialogue meets the limit";
  ASSERT_LT(limit, prompts.size());
  RunOptions options;
  options.inputBytes = "0 10 10 0\n" + std::to_string(c.count) + "\n";
  for (int i = 1; i <= c.count; ++i) options.inputBytes += "1 1 4 1 1 5\n";
  options.inputBytes += "\n";
  options.child.fileSizeLimit = limit;
  std::string written;
  RunResult run = RunToFile(options, "coordentry_e2e_limited_end.txt", written);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(IsReport(run.err, "EInOutError", IoError(*Platform().fileTooLargeWriteCode)));
  EXPECT_TRUE(SameBytes(written, prompts.substr(0, limit)));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FileSizeLimitAtTheEnd,
    testing::Values(
        // Nothing may be written: every byte waits for the end.
        LimitedFileRun{"NoRoomAtAll", [](std::size_t) { return rlim_t{0}; }, 1, 0},
        // The first block is written during the dialogue, the rest not.
        LimitedFileRun{"RoomForTheFirstBlock", [](std::size_t) { return rlim_t{kOutputBlock}; }, 2,
                       1},
        // Room for all but the last byte: the rest goes in part, then fails.
        LimitedFileRun{"RoomForAllButOneByte",
                       [](std::size_t written) { return static_cast<rlim_t>(written - 1); }, 2, 1}),
    [](const testing::TestParamInfo<LimitedFileRun>& info) {
      return std::string(info.param.name);
    });

// The program waits for triangle 2's values with the first block out.
TEST(OutputBlocks, PipeReceivesTheFirstBlockWhenItIsFull) {
  ASSERT_EQ(PromptsThroughTriangle(2).size() / kOutputBlock, 1u)
      << "the prompts through triangle 2 no longer fill exactly one block";
  RunResult run = RunUntilWaiting("0 0 0 0\n2\n1 1 1 1 1 1\n");
  EXPECT_EQ(run.end, RunEnd::Stopped) << Describe(run);
  EXPECT_TRUE(SameBytes(run.out, PromptsThroughTriangle(2).substr(0, kOutputBlock)));
}

// The program waits for triangle 1's values with every prompt so far pending.
TEST(OutputBlocks, PipeReceivesNothingBeforeABlockIsFull) {
  ASSERT_LT(PromptsThroughTriangle(1).size(), kOutputBlock) << "the prompts fill a block";
  RunResult run = RunUntilWaiting("0 0 0 0\n1\n");
  EXPECT_EQ(run.end, RunEnd::Stopped) << Describe(run);
  EXPECT_TRUE(SameBytes(run.out, ""));
}

}  // namespace
}  // namespace coordentry::e2e
