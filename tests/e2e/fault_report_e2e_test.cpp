// Runs that end with a fault: the report on standard error, exit code 1, and
// every prompt written before the fault handed out first.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "expected_text.h"
#include "program_image.h"
#include "program_under_test.h"
#include "run_checks.h"
#include "support/run_target.h"

namespace coordentry::e2e {

using namespace test_support;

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
    testing::Values(FaultRun{"SquareValue", "1 2 3 4a\n0\n\n", kInOutError, kMalformed,
                             SquarePromptLine()},
                    // The statement still takes values 3 and 4 from the next line.
                    FaultRun{"SecondSquareValueThenTheRestOnTheNextLine", "1 x\n3 4\n0\n\n",
                             kInOutError, kMalformed, SquarePromptLine()},
                    FaultRun{"ByteOrderMarkBeforeTheFirstValue",
                             "\xEF\xBB\xBF"
                             "1 2 3 4\n0\n\n",
                             kInOutError, kMalformed, SquarePromptLine()},
                    FaultRun{"CountWrittenAsAReal", "1 2 3 4\n2.0\n", kInOutError, kMalformed,
                             PromptsThroughTriangle(0)},
                    FaultRun{"CountWithADecimalComma", "1 2 3 4\n2,0\n", kInOutError, kMalformed,
                             PromptsThroughTriangle(0)},
                    FaultRun{"TriangleValue", "1 2 3 4\n2\n1 1 1 1 1 1x\n2 2 2 2 2 2\n\n",
                             kInOutError, kMalformed, PromptsThroughTriangle(1)}),
    [](const testing::TestParamInfo<FaultRun>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    TableSize, Fault,
    testing::Values(FaultRun{"MinusTwo", "0 0 0 0\n-2\n", kRangeError, kRangeMessage,
                             PromptsThroughTriangle(0)},
                    FaultRun{"TwoToThe31MinusOne", "0 0 0 0\n2147483647\n", kRangeError,
                             kRangeMessage, PromptsThroughTriangle(0)},
                    FaultRun{"OneSlotOverTheByteLimit", "0 0 0 0\n44739242\n", kRangeError,
                             kRangeMessage, PromptsThroughTriangle(0)},
                    // Its slot count wraps to 0: refused like the counts below it.
                    FaultRun{"MinusOne", "0 0 0 0\n-1\n1 1 1 1 1 1\n", kRangeError, kRangeMessage,
                             PromptsThroughTriangle(0)}),
    [](const testing::TestParamInfo<FaultRun>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    RealOverflow, Fault,
    testing::Values(FaultRun{"BeyondTheDoubleRangeOnTheStore", "2e309 1 1 1\n0\n\n", kOverflow,
                             kOverflowMessage, SquarePromptLine()},
                    FaultRun{"BeyondTheExtendedRangeInTheConversion",
                             "0 0 0 0\n1\n1e4933 1 1 1 1 1\n\n", kOverflow, kOverflowMessage,
                             PromptsThroughTriangle(1)},
                    // A malformed value earlier in the statement left its code pending.
                    FaultRun{"AfterAMalformedValueOfTheSameStatement", "1 x\n2e309\n0\n\n",
                             kInOutError, kMalformed, SquarePromptLine()}),
    [](const testing::TestParamInfo<FaultRun>& info) { return std::string(info.param.name); });

// The fault address of the table's sizing is the return point of the call
// that raised it: an instruction of the sizing, not the padding after it.
testing::AssertionResult InTheTableSizing(const std::string& offset) {
  if (offset.empty()) return testing::AssertionFailure() << "no report named an offset";
  const std::string function = FunctionAt(offset);
  const std::string instruction = InstructionAt(offset);
  if (function == "coordentry::SizeTriangleTable()" && !instruction.empty() &&
      !IsPadding(instruction)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "offset " << offset << " is in \"" << function
                                     << "\" and holds \"" << instruction << "\"";
}

TEST(Fault, TableThatCannotBeHadIsOutOfMemory) {
  if (!Platform().addressSpaceLimitOnTheEmulator.empty()) {
    GTEST_SKIP() << Platform().addressSpaceLimitOnTheEmulator;
  }
  RunOptions options;
  options.inputBytes = "0 0 0 0\n44739241\n";
  if (!ProgramIsSanitized()) {
    options.child.addressSpaceLimit = Platform().tableDenyingAddressSpace;
  } else {
    // AddressSanitizer's shadow memory cannot start under an address space
    // limit; its allocator is told to refuse the table instead.
    const char* given = std::getenv("ASAN_OPTIONS");
    options.child.environment.push_back(std::string("ASAN_OPTIONS=") + (given ? given : "") +
                                        ":max_allocation_size_mb=1024:allocator_may_return_null=1");
  }
  RunResult run = RunProgram(options);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(SameBytes(run.out, PromptsThroughTriangle(0)));
  std::string report = run.err;
  if (ProgramIsSanitized() && report.starts_with("==")) {
    report.erase(0, report.find('\n') + 1);  // the allocator's warning about the refusal
  }
  std::string offset;
  EXPECT_TRUE(IsReport(report, "EOutOfMemory", "Out of memory", &offset));
  if (ProgramImageReadable()) {
    EXPECT_TRUE(InTheTableSizing(offset));
  }
}

// The kernel ends a process whose processor fault meets a blocked signal,
// and a parent may leave it blocked: the fault is reported all the same.
TEST(Fault, OverflowIsReportedWhenTheParentBlockedItsSignal) {
  if (TargetIsWindows()) GTEST_SKIP() << "signal masks are POSIX";
  RunOptions options;
  options.inputBytes = "1e400\n";
  options.child.blockedSignals = {SIGFPE};
  RunResult run = RunProgram(options);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(SameBytes(run.out, SquarePromptLine()));
  EXPECT_TRUE(IsReport(run.err, kOverflow, kOverflowMessage));
}

TEST(Fault, OverflowEndsTheRunWithoutWaitingForMoreInput) {
  RunResult run = RunWithInputKeptOpen("2e309\n");
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(IsReport(run.err, kOverflow, kOverflowMessage));
}

TEST(Fault, MalformedValueLetsTheStatementReadOn) {
  RunResult waiting = RunUntilWaiting("1 x\n");
  EXPECT_EQ(waiting.end, RunEnd::Stopped)
      << "the values 3 and 4 were not waited for: " << Describe(waiting);

  RunResult ended = RunWithInputKeptOpen("1 x\n3 4\n");
  EXPECT_TRUE(ExitedWith(ended, 1));
  EXPECT_TRUE(SameBytes(ended.out, SquarePromptLine()));
  EXPECT_TRUE(IsReport(ended.err, kInOutError, kMalformed));
}

// Runs the program `runs` times with the same options, six at a time.
std::vector<RunResult> RunSideBySide(const RunOptions& options, int runs) {
  std::vector<RunResult> results(static_cast<std::size_t>(runs));
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (int worker = 0; worker < 6; ++worker) {
    workers.emplace_back([&] {
      for (int i; (i = next++) < runs;) results[static_cast<std::size_t>(i)] = RunProgram(options);
    });
  }
  for (std::thread& worker : workers) worker.join();
  return results;
}

// Under a small stack limit the loader may fail to start the program: it is
// then killed before it has taken any input. A program that has started
// reports its own fault, however little stack is left, and ends; it never
// spins. The stack left varies from run to run with the layout the system
// chooses, hence the many runs.
TEST(FaultUnderAStackLimit, EveryRunThatStartsReportsItsFaultAndEnds) {
  if (TargetIsWindows()) GTEST_SKIP() << "a stack limit of the Linux process";
  if (ProgramIsSanitized()) GTEST_SKIP() << "the sanitizers' runtime needs more stack than this";
  if (!Platform().stackLimitOnTheEmulator.empty()) {
    GTEST_SKIP() << Platform().stackLimitOnTheEmulator;
  }
  struct Case {
    rlim_t stack;
    const char* input;
    std::string_view kind;
    std::string_view message;
    std::string prompts;
    int leastReported;  // where the loader starts the program in most runs
  };
  const Case cases[] = {
      {12 * 1024, "1 x 3 4\n", kInOutError, kMalformed, SquarePromptLine(), 0},
      {12 * 1024, "0 0 0 0\n-2\n", kRangeError, kRangeMessage, PromptsThroughTriangle(0), 0},
      {16 * 1024, "1 x 3 4\n", kInOutError, kMalformed, SquarePromptLine(), 1},
      {16 * 1024, "0 0 0 0\n-2\n", kRangeError, kRangeMessage, PromptsThroughTriangle(0), 1},
  };
  constexpr int kRuns = 150;
  for (const Case& c : cases) {
    RunOptions options;
    options.inputBytes = c.input;
    options.child.stackLimit = c.stack;
    options.timeout = Milliseconds{5000};
    int reported = 0, notStarted = 0, hung = 0;
    std::string others;
    for (const RunResult& run : RunSideBySide(options, kRuns)) {
      if (run.end == RunEnd::TimedOut) {
        ++hung;
      } else if (run.end == RunEnd::Signalled && run.signal == SIGSEGV && run.out.empty() &&
                 run.err.empty() && run.inputLeft == options.inputBytes.size()) {
        ++notStarted;
      } else if (ExitedWith(run, 1) && SameBytes(run.out, c.prompts) &&
                 IsReport(run.err, c.kind, c.message)) {
        ++reported;
      } else {
        others += "\n  " + Describe(run) + ", stderr " + Visible(run.err);
      }
    }
    const std::string where = std::to_string(c.stack) + " bytes of stack, input " +
                              Visible(c.input) + ", " + std::to_string(reported) + " reported, " +
                              std::to_string(notStarted) + " not started";
    EXPECT_EQ(hung, 0) << where;
    EXPECT_TRUE(others.empty()) << where << ":" << others;
    EXPECT_GE(reported, c.leastReported) << where;
  }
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

TEST(FaultOffset, ATableSizeOutOfRangeNamesAPointOfTheSizing) {
  if (!ProgramImageReadable()) GTEST_SKIP() << "binutils' objdump and nm are missing";
  EXPECT_TRUE(InTheTableSizing(OffsetOf("0 0 0 0\n-2\n", kRangeError, kRangeMessage)));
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

// The x87 reports an exception at its next floating-point instruction; the
// report names the one that raised it.
TEST(FaultOffset, AnOverflowNamesTheInstructionThatOverflowed) {
  if (!Platform().x87Arithmetic) GTEST_SKIP() << "the software arithmetic has no such instruction";
  if (!ProgramImageReadable()) GTEST_SKIP() << "binutils' objdump and nm are missing";
  struct Case {
    const char* where;
    const char* input;
    std::vector<std::string> instructions;  // how their names start
  };
  const Case cases[] = {
      {"the store", "2e308 1 1 1\n", {"fstl ", "fstpl "}},  // into a double in memory
      {"the scaling", "0 0 0 0\n1\n1e4933 1 1 1 1 1\n", {"fmul", "fdiv"}},
  };
  for (const Case& c : cases) {
    const std::string offset = OffsetOf(c.input, kOverflow, kOverflowMessage);
    if (offset.empty()) continue;  // no report, a failure already
    const std::string instruction = InstructionAt(offset);
    EXPECT_TRUE(std::any_of(c.instructions.begin(), c.instructions.end(),
                            [&](const std::string& name) { return instruction.starts_with(name); }))
        << c.where << ": offset " << offset << " holds \"" << instruction << "\"";
  }
}

// The executable's path comes from /proc, which a process may lack: with
// /proc unmounted (in a mount namespace of the run's own) the module and its
// offset are named as with it.
TEST(FaultModule, IsNamedWithoutProc) {
  if (TargetIsWindows()) GTEST_SKIP() << "/proc is Linux's";
  if (ProgramCommand().size() > 1) {
    GTEST_SKIP() << "an emulator starts the program and answers for its executable";
  }
  if (ProgramIsSanitized()) GTEST_SKIP() << "AddressSanitizer cannot start without /proc";
  RunResult probe = e2e::Run({"unshare", "-m", "true"}, {});
  if (probe.end != RunEnd::Exited || probe.exitCode != 0) {
    GTEST_SKIP() << "unshare -m is refused here: " << Describe(probe) << " " << probe.err;
  }
  const std::string offset = OffsetOf("1 x 3 4\n", kInOutError, kMalformed);
  RunOptions options;
  options.inputBytes = "1 x 3 4\n";
  RunResult run = e2e::Run(
      {"unshare", "-m", "sh", "-c", "umount -l /proc && exec \"$0\"", ProgramCommand().front()},
      options);
  std::string withoutProc;
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(IsReport(run.err, kInOutError, kMalformed, &withoutProc));
  EXPECT_EQ(withoutProc, offset);
}

// A folder inside `folder` whose path, with "/" and `name` after it, is
// `length` characters long (no shorter than `folder`'s allows), made of
// components short enough for any file system.
std::filesystem::path FolderForPathOf(std::size_t length, const std::filesystem::path& folder,
                                      const std::string& name) {
  std::filesystem::path made = folder;
  for (;;) {
    const std::size_t sofar = made.string().size() + 1 + name.size();
    if (sofar >= length) break;
    // One component and its "/": at most 200 characters, and at least 2.
    std::size_t component = std::min<std::size_t>(length - sofar, 201) - 1;
    if (length - sofar - (component + 1) == 1) --component;
    made /= std::string(component == 0 ? 1 : component, 'd');
  }
  std::filesystem::create_directories(made);
  return made;
}

// /proc names an executable that has been deleted or replaced since it
// started with a mark after its path, which is no part of its name: also
// where the path and the mark together pass the 260 characters to which a
// path is cut. The program here runs from a copy deleted before it starts.
TEST(FaultModule, IsNamedWithoutTheMarkOfADeletedFile) {
  if (TargetIsWindows()) GTEST_SKIP() << "/proc is Linux's";
  if (ProgramCommand().size() > 1) {
    GTEST_SKIP() << "an emulator starts the program and answers for its executable";
  }
  const std::filesystem::path folder = TemporaryFile("coordentry_deleted");
  // 0: as short as the temporary folder allows.
  for (std::size_t length : {0, 250, 251, 255, 259, 260}) {
    const std::filesystem::path copy =
        FolderForPathOf(length, folder, Platform().moduleName) / Platform().moduleName;
    ASSERT_TRUE(length == 0 || copy.string().size() == length) << copy;
    std::filesystem::copy_file(ProgramCommand().front(), copy);
    RunOptions options;
    options.inputBytes = "1 x 3 4\n";
    RunResult run = e2e::Run(
        {"sh", "-c", "exec 3<\"$0\" && rm \"$0\" && exec /proc/self/fd/3", copy.string()}, options);
    EXPECT_TRUE(ExitedWith(run, 1)) << length;
    EXPECT_TRUE(IsReport(run.err, kInOutError, kMalformed)) << length;
  }
  std::filesystem::remove_all(folder);
}

// A copy of the program at the end of folders made inside `folder`, so that
// its path is `length` characters long: each folder made from the one
// before by its descriptor, so that no call meets the whole path, which may
// be longer than any one call takes. `steps` lead there from `folder`, each
// short enough for chdir(2).
struct DeepCopy {
  std::string path;
  std::vector<std::string> steps;
};

DeepCopy CopyTheProgramDeep(const std::filesystem::path& folder, std::size_t length,
                            const std::string& name) {
  DeepCopy copy{folder.string(), {""}};
  int at = open(folder.c_str(), O_DIRECTORY | O_CLOEXEC);
  if (at < 0) FailWithErrno("open " + folder.string());
  while (copy.path.size() + 1 + name.size() < length) {
    // One component and its "/": at most 200 characters, and never leaving 1.
    const std::size_t left = length - (copy.path.size() + 1 + name.size());
    std::size_t component = std::min<std::size_t>(left, 201) - 1;
    if (left - (component + 1) == 1) --component;
    const std::string made(component == 0 ? 1 : component, 'd');
    if (mkdirat(at, made.c_str(), 0755) != 0) FailWithErrno("mkdirat");
    const int next = openat(at, made.c_str(), O_DIRECTORY | O_CLOEXEC);
    if (next < 0) FailWithErrno("openat");
    close(at);
    at = next;
    copy.path += "/" + made;
    if (copy.steps.back().size() + made.size() + 1 > 2000) copy.steps.emplace_back();
    copy.steps.back() += (copy.steps.back().empty() ? "" : "/") + made;
  }
  copy.path += "/" + name;
  std::ifstream program(ProgramCommand().back(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(program)), {});
  const int file = openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
  if (file < 0) FailWithErrno("openat " + name);
  const bool written = write(file, bytes.data(), bytes.size()) ==
                       static_cast<ssize_t>(bytes.size());
  close(file);
  close(at);
  if (bytes.empty() || !written) FailWithErrno("copy of the program");
  return copy;
}

// The module's name is the part of the whole path after its last separator,
// however long the path: past the 260 characters a module's path is cut to
// (on Windows, past which its path is read again into a larger room), and
// past the 4,096 that /proc shows, where the name the program was started
// by stands in. Started by its whole path where exec(2) takes it, and from
// the folder it lies in, by a path no call would take whole. Wine takes a
// program by its Linux path only, and not one near 4,096 characters (its
// own name for the file is longer).
TEST(FaultModule, IsNamedFromAPathOfAnyLength) {
  const std::filesystem::path folder = TemporaryFile("coordentry_deep");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  RunOptions options;
  options.inputBytes = "1 x 3 4\n";
  for (std::size_t length : {261, 262, 270, 300, 1000, 4000, 4095, 4096, 4097, 5000, 9000}) {
    const bool byWholePath = length < 4096;
    if (TargetIsWindows() && length > 4000) continue;
    const std::filesystem::path under = folder / std::to_string(length);
    std::filesystem::create_directory(under);
    const DeepCopy copy = CopyTheProgramDeep(under, length, Platform().moduleName);
    ASSERT_EQ(copy.path.size(), length) << copy.path;
    const Command launcher(ProgramCommand().begin(), ProgramCommand().end() - 1);
    if (byWholePath) {
      Command whole = launcher;
      whole.push_back(copy.path);
      RunResult run = e2e::Run(whole, options);
      EXPECT_TRUE(ExitedWith(run, 1)) << length << ": " << Describe(run);
      EXPECT_TRUE(IsReport(run.err, kInOutError, kMalformed)) << length << " by its path";
    }
    if (TargetIsWindows()) continue;
    // sh -c SCRIPT sh STEP... -- PROGRAM
    Command stepwise = {"sh", "-c",
                        "while [ \"$1\" != -- ]; do cd -P \"$1\" || exit 125; shift; done; "
                        "shift; exec \"$@\"",
                        "sh", under.string()};
    for (const std::string& step : copy.steps) {
      if (!step.empty()) stepwise.push_back(step);
    }
    stepwise.emplace_back("--");
    stepwise.insert(stepwise.end(), launcher.begin(), launcher.end());
    stepwise.push_back("./" + Platform().moduleName);
    RunResult run = e2e::Run(stepwise, options);
    if (ProgramIsSanitized() && run.err.starts_with("==")) {
      run.err.erase(0, run.err.find('\n') + 1);  // AddressSanitizer too misses the long path
    }
    EXPECT_TRUE(ExitedWith(run, 1)) << length << ": " << Describe(run) << " " << run.err;
    EXPECT_TRUE(IsReport(run.err, kInOutError, kMalformed)) << length << " from its folder";
  }
  // rm takes a tree deeper than any one path.
  RunResult removed = e2e::Run({"rm", "-rf", folder.string()}, {});
  EXPECT_TRUE(ExitedWith(removed, 0)) << Describe(removed);
}

// How another process sends the program a signal: kill(2), whose record the
// kernel fills in, or rt_sigqueueinfo(2), whose record the sender writes,
// here naming the program's own pid as the sender.
struct Sender {
  const char* name;
  int (*send)(pid_t pid, int signal);
};

int QueueInTheProgramsName(pid_t pid, int signal) {
  siginfo_t info{};
  info.si_signo = signal;
  info.si_code = SI_QUEUE;
  info.si_pid = pid;
  info.si_uid = getuid();
  return static_cast<int>(syscall(SYS_rt_sigqueueinfo, pid, signal, &info));
}

const Sender kSenders[] = {
    {"kill", [](pid_t pid, int signal) { return kill(pid, signal); }},
    {"a queued signal naming the program's pid", QueueInTheProgramsName},
};

// The signals of processor faults, sent by another process while the
// program waits for input with its traps in place: no fault of the
// program's, so it ends by the signal as by default, with no report.
TEST(SentSignal, EndsTheProgramAsByDefaultWithoutAReport) {
  if (TargetIsWindows()) GTEST_SKIP() << "signals are POSIX";
  if (!Platform().blockedReadIsVisible) GTEST_SKIP() << "the program's wait cannot be seen";
  const std::filesystem::path errorPath = TemporaryFile("coordentry_e2e_signalled.txt");
  for (const Sender& sender : kSenders) {
    for (int signal : {SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGTRAP}) {
      const std::string what = std::string(strsignal(signal)) + " by " + sender.name;
      int in[2];
      if (pipe2(in, O_CLOEXEC) != 0) FailWithErrno("pipe2");
      const pid_t pid = fork();
      if (pid < 0) FailWithErrno("fork");
      if (pid == 0) {
        const int error = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nothing = open("/dev/null", O_WRONLY);
        if (error < 0 || nothing < 0 || dup2(in[0], 0) < 0 || dup2(nothing, 1) < 0 ||
            dup2(error, 2) < 0) {
          _exit(126);
        }
        const rlimit noCore{0, 0};  // the default action would dump a core
        setrlimit(RLIMIT_CORE, &noCore);
        ExecuteInChild(ProgramCommand(), {});
      }
      close(in[0]);
      bool waiting = false;
      for (int tries = 0;
           tries < 10000 && !(waiting = ReadingStandardInput(pid, Platform().readSystemCall));
           ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_TRUE(waiting) << what;
      EXPECT_EQ(sender.send(pid, signal), 0) << what << ": " << std::strerror(errno);
      // A program that took the signal for nothing goes on to the end of its
      // input and exits.
      close(in[1]);
      int status = 0;
      waitpid(pid, &status, 0);
      RunResult run;
      SetEnd(run, status);
      std::ifstream error(errorPath, std::ios::binary);
      run.err.assign(std::istreambuf_iterator<char>(error), {});
      EXPECT_EQ(run.end, RunEnd::Signalled) << what << ": " << Describe(run);
      EXPECT_EQ(run.signal, signal) << what << ": " << Describe(run);
      if (ProgramCommand().size() > 1) {
        // An emulator notes the signal on standard error; the program made no report.
        EXPECT_EQ(run.err.find("Exception "), std::string::npos) << what << run.err;
      } else {
        EXPECT_TRUE(SameBytes(run.err, "")) << what;
      }
    }
  }
  std::filesystem::remove(errorPath);
}

// A malformed value of triangle 1, standard error a duplicate of standard
// output.
RunOptions MalformedTriangleWithErrorOnOutput() {
  RunOptions options;
  options.inputBytes = "1 2 3 4\n1\n1 1 1 x\n";
  options.error = ErrorTo::SameAsOutput;
  return options;
}

// The prompts through triangle 1, then the report of its malformed value.
void ExpectPromptsThenTheReport(const std::string& written) {
  const std::string prompts = PromptsThroughTriangle(1);
  ASSERT_TRUE(SameBytes(written.substr(0, prompts.size()), prompts));
  EXPECT_TRUE(IsReport(written.substr(prompts.size()), kInOutError, kMalformed));
}

TEST(FaultOrder, PendingPromptsPrecedeTheReportOnAPipe) {
  RunResult run = RunProgram(MalformedTriangleWithErrorOnOutput());
  EXPECT_TRUE(ExitedWith(run, 1));
  ExpectPromptsThenTheReport(run.out);
}

TEST(FaultOrder, PendingPromptsPrecedeTheReportInAFile) {
  std::string written;
  RunResult run =
      RunToFile(MalformedTriangleWithErrorOnOutput(), "coordentry_e2e_fault_output.txt", written);
  EXPECT_TRUE(ExitedWith(run, 1));
  ExpectPromptsThenTheReport(written);
}

}  // namespace
}  // namespace coordentry::e2e
