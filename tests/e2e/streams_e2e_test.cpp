// Standard streams that are missing, full or broken, and when redirected
// output reaches its file or pipe.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "expected_text.h"
#include "program_under_test.h"
#include "run_checks.h"

namespace coordentry::e2e {

using namespace test_support;

namespace {

std::string IoError(int code) { return "I/O error " + std::to_string(code); }

// Everything a descriptor gives until its end.
std::string ReadToTheEnd(int descriptor) {
  std::string all;
  char block[65536];
  for (;;) {
    ssize_t got = read(descriptor, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return all;
    all.append(block, static_cast<std::size_t>(got));
  }
}

// The program with `input` as its standard input and pipes for its output
// and error, the descriptors in `nonBlocking` made non-blocking on its side
// as another program may leave them. Before its output is read, `beforeReading`
// runs (and may feed the input).
template <typename BeforeReading>
RunResult RunWithNonBlocking(int input, std::initializer_list<int> nonBlocking,
                             BeforeReading beforeReading) {
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) FailWithErrno("pipe2");
  const pid_t pid = fork();
  if (pid < 0) FailWithErrno("fork");
  if (pid == 0) {
    if (dup2(input, 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
    for (int descriptor : nonBlocking) {
      fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    }
    ExecuteInChild(ProgramCommand(), {});
  }
  close(out[1]);
  close(err[1]);
  beforeReading();
  RunResult run;
  run.out = ReadToTheEnd(out[0]);
  run.err = ReadToTheEnd(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  SetEnd(run, status);
  return run;
}

// A writer that starts late on purpose: the program meets its non-blocking
// input with nothing in it, and must wait, not fail. What decides is that
// the run ends as with a blocking pipe.
TEST(NonBlockingStreams, InputFromALateWriterIsWaitedFor) {
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) FailWithErrno("pipe2");
  const std::string input = "0 10 10 0\n1\n1 1 4 1 1 5\n\n";
  RunResult run = RunWithNonBlocking(in[0], {0}, [&] {
    close(in[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A byte at a time, each a read of its own; a program that has ended
    // takes no more (EPIPE, the test's SIGPIPE ignored).
    std::signal(SIGPIPE, SIG_IGN);
    for (char byte : input) {
      if (write(in[1], &byte, 1) != 1) break;
    }
    close(in[1]);
  });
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
  const int input = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) FailWithErrno("open " + inputPath.string());
  RunResult run = RunWithNonBlocking(
      input, {0, 1}, [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); });
  close(input);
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
