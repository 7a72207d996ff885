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
};

void PrintTo(const BrokenPipeRun& run, std::ostream* out) { *out << run.name; }

class BrokenOutputPipe : public testing::TestWithParam<BrokenPipeRun> {};

// The reader of standard output has gone before the program starts. Each case
// must end by its exit code, never by SIGPIPE.
TEST_P(BrokenOutputPipe, FailsTheWriteWithThePlatformCode) {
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
        // The second triangle prompt fills the first 128-byte block.
        BrokenPipeRun{"BlockWrittenDuringTheDialogue", "0 0 0 0\n2\n1 1 1 1 1 1\n2 2 2 2 2 2\n\n",
                      1, true},
        // The malformed value's fault is replaced by the failed drain of the prompt.
        BrokenPipeRun{"PromptPendingWhenAFaultArises", "x 0 0 0\n", 1, true},
        // The prompts pending at the normal end are lost: that is reported too.
        BrokenPipeRun{"PromptPendingAtTheNormalEnd", "", 1, true}),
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
  EXPECT_EQ(written.size(), 125u);
  EXPECT_TRUE(SameBytes(written, PromptsThroughTriangle(1)));
}

// A file that may grow to 100 bytes takes only part of the first block: the
// write of the rest fails, and that failure is reported, not lost.
TEST(OutputBlocks, AFileThatCannotTakeTheWholeBlockFailsItsWrite) {
  if (!Platform().fileTooLargeWriteCode) {
    GTEST_SKIP() << "the program's platform has no file size limit";
  }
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
  rlim_t limit;
  int count;  // of triangles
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
  RunOptions options;
  options.inputBytes = "0 10 10 0\n" + std::to_string(c.count) + "\n";
  for (int i = 1; i <= c.count; ++i) options.inputBytes += "1 1 4 1 1 5\n";
  options.inputBytes += "\n";
  options.child.fileSizeLimit = c.limit;
  std::string written;
  RunResult run = RunToFile(options, "coordentry_e2e_limited_end.txt", written);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(IsReport(run.err, "EInOutError", IoError(*Platform().fileTooLargeWriteCode)));
  EXPECT_TRUE(SameBytes(written, PromptsThroughTriangle(c.count).substr(0, c.limit)));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FileSizeLimitAtTheEnd,
    testing::Values(
        // Nothing may be written: all 125 bytes wait for the end.
        LimitedFileRun{"NoRoomAtAll", 0, 1},
        // The first block is written during the dialogue, the last 43 bytes not.
        LimitedFileRun{"RoomForTheFirstBlock", 128, 2},
        // Room for all but the last byte: the rest goes in part, then fails.
        LimitedFileRun{"RoomForAllButOneByte", 170, 2}),
    [](const testing::TestParamInfo<LimitedFileRun>& info) {
      return std::string(info.param.name);
    });

// The program waits for triangle 2's values with the first block out.
TEST(OutputBlocks, PipeReceivesTheFirstBlockWhenItIsFull) {
  RunResult run = RunUntilWaiting("0 0 0 0\n2\n1 1 1 1 1 1\n");
  EXPECT_EQ(run.end, RunEnd::Stopped) << Describe(run);
  EXPECT_TRUE(SameBytes(run.out, PromptsThroughTriangle(2).substr(0, 128)));
}

// The program waits for triangle 1's values with 125 bytes pending.
TEST(OutputBlocks, PipeReceivesNothingBeforeABlockIsFull) {
  RunResult run = RunUntilWaiting("0 0 0 0\n1\n");
  EXPECT_EQ(run.end, RunEnd::Stopped) << Describe(run);
  EXPECT_TRUE(SameBytes(run.out, ""));
}

}  // namespace
}  // namespace coordentry::e2e
