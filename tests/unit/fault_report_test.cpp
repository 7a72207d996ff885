// The address space limit and the child that tries it are POSIX's.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/io_status.h"
#include "console/output.h"
#include "dialogue/triangle_table.h"
#include "fault/fault_store.h"
#include "fault/format_text.h"
#include "fault/processor_faults.h"
#include "fault/report.h"
#include "fault/top_level.h"
#include "base/exception_codes.h"
#include "support/fault_report.h"
#include "support/prompt_statements.h"
#include "support/scripted_run.h"
#ifndef _WIN32
#include "support/target_expectations.h"
#endif

namespace coordentry {
namespace {

using test_support::FreshProcess;
using test_support::WriteOf;

// The square's prompt alone waits on a pipe when the square's values fail.
std::string SquareWrite() {
  EXPECT_LT(test_support::SquareStatement().size(), kBlockSize)
      << "the square's prompt fills a block: nothing waits for the report's drain";
  return WriteOf(test_support::SquareStatement());
}

const void* At(std::uintptr_t address) { return reinterpret_cast<const void*>(address); }

std::string Format(const Exception& fault, const void* address, std::size_t capacity = 1024) {
  std::vector<char> buffer(capacity + 1, '#');
  std::size_t length = FormatFaultMessage(fault, address, buffer.data(), capacity);
  EXPECT_EQ(buffer[length], '\0');
  EXPECT_EQ(std::strlen(buffer.data()), length);
  return std::string(buffer.data(), length);
}

// The module coordentry.exe at 0x00400000, in the executable other.exe.
void InModule(platform::Script& script) {
  script.moduleBase = 0x00400000;
  script.moduleSize = 0x00100000;
  const std::string separator(1, platform::kPathSeparators[0]);
  script.modulePath =
      separator + "Program Files" + separator + "coordentry" + separator + "coordentry.exe";
  script.executablePath = separator + "bin" + separator + "other.exe";
}

// The same, for a fault raised in this program's own code, which the made-up
// module must not hold, as it would where the tests are linked at 0x00400000
// (64-bit ARM): the module is the first page, which holds no code.
void InModuleOffTheCode(platform::Script& script) {
  InModule(script);
  script.moduleBase = 0;
  script.moduleSize = 0x1000;
}

// A report of a fault raised by the process's real code, which lies outside
// the module InModule sets: in other.exe, with an offset as wide as the
// 64-bit address needs.
testing::AssertionResult IsReportFromRealCode(const std::string& errorText,
                                              std::string_view message,
                                              std::string* offset = nullptr) {
  return test_support::IsReport(
      errorText,
      {.kind = "EInOutError", .module = "other.exe", .message = message, .offsetMayBeWider = true},
      offset);
}

TEST(FormatFaultMessage, TheTwoLinesAndTheTerminator) {
  platform::Script& script = FreshProcess();
  InModule(script);
  struct Case {
    const char* message;
    const char* secondLine;
  };
  const Case cases[] = {
      {"Invalid numeric input", "Invalid numeric input."},
      {"Ends in a point.", "Ends in a point."},
      {"", ""},
      {".", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(EInOutError(106, c.message), At(0x00401234)),
              std::string("Exception EInOutError in module coordentry.exe at 00001234.\r\n") +
                  c.secondLine + "\r\n");
  }
}

TEST(FormatFaultMessage, OutsideEveryModuleTheExecutableIsNamed) {
  platform::Script& script = FreshProcess();
  InModule(script);
  EXPECT_EQ(Format(ERangeError("Range check error"), At(0x00002000)),
            "Exception ERangeError in module other.exe at 00001000.\r\nRange check error.\r\n");
  EXPECT_EQ(Format(ERangeError("x"), nullptr),
            "Exception ERangeError in module other.exe at 00000000.\r\nx.\r\n");
}

TEST(FormatFaultMessage, CutsOffAtTheCapacity) {
  platform::Script& script = FreshProcess();
  InModule(script);
  const std::string full = Format(EOverflow("Floating point overflow"), At(0x00400010));
  ASSERT_EQ(
      full,
      "Exception EOverflow in module coordentry.exe at 00000010.\r\nFloating point overflow.\r\n");
  // The last two cut a line end: between its CR and LF, and before the last LF.
  const std::size_t capacities[] = {1, 2, 10, 40, full.find('\n') + 1, full.size()};
  for (std::size_t capacity : capacities) {
    EXPECT_EQ(Format(EOverflow("Floating point overflow"), At(0x00400010), capacity),
              full.substr(0, capacity - 1))
        << capacity;
  }
}

// The scripted process, run from start-up to its end under the top-level handler.
int RunProgram() {
  return platform::RunUntilExit([] { RunUnderTopLevelFaultHandler(RunDialogue); });
}

TEST(ReportFault, PendingPromptsComeFirstThenTheReport) {
  platform::Script& script = FreshProcess();
  InModuleOffTheCode(script);
  test_support::Feed(script, {"1 x 3 4\n"});
  EXPECT_EQ(RunProgram(), 1);
  // The square's prompt, pending on a pipe, is drained before the report's two writes.
  const std::vector<std::string> tail(script.events.end() - 5, script.events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{SquareWrite(), "oem", "error write", "error write",
                                            "exit 1"}));
  EXPECT_TRUE(IsReportFromRealCode(script.errorText, "Invalid numeric input"));
}

TEST(ReportFault, ANormalEndDrainsAndExitsWithZero) {
  platform::Script& script = FreshProcess();
  test_support::Feed(script, {"0 10 10 0\n1\n1 1 4 1 1 5\n\n"});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(script.events.back(), "exit 0");
  EXPECT_EQ(script.Output(), test_support::StatementsThroughTriangle(1));
  EXPECT_TRUE(script.errorText.empty());
}

// The tail of redirected output is written at the process end; when that
// write fails, its code is reported as any failed write's, and the exit code is 1.
TEST(ReportFault, AFailedDrainAtTheNormalEndIsReported) {
  platform::Script& script = FreshProcess();
  InModuleOffTheCode(script);
  script.writeFailures[0] = 112;
  test_support::Feed(script, {"0 10 10 0\n1\n1 1 4 1 1 5\n\n"});
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(script.events.back(), "exit 1");
  // The failed write, then the report of it, and nothing more for standard
  // output: the whole output waited for the end.
  const std::string all = test_support::StatementsThroughTriangle(1);
  ASSERT_LT(all.size(), kBlockSize) << "a block goes out, and fails, during the dialogue";
  const std::vector<std::string> tail(script.events.end() - 6, script.events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{WriteOf(all), "find module", "oem", "error write",
                                            "error write", "exit 1"}));
  EXPECT_TRUE(IsReportFromRealCode(script.errorText, "I/O error 112"));
}

// The code pages are set once, at the start, and left so at either end.
TEST(ReportFault, TheCodePagesAreSetOnceAndNeverRestored) {
  for (const char* input : {"0 0 0 0\n0\n\n", "x\n"}) {
    platform::Script& script = FreshProcess();
    test_support::Feed(script, {input});
    RunProgram();
    std::vector<std::string> codePages;
    for (const std::string& event : script.events) {
      if (event.find("code page") != std::string::npos) codePages.push_back(event);
    }
    EXPECT_EQ(codePages,
              (std::vector<std::string>{"input code page 1251", "output code page 1251"}))
        << input;
  }
}

// With a debugger attached the last-chance filter answers 0: no report is
// made, and the fault is handed to the debugger, here as the compiler's trap
// instruction, whose signal the processor's row of the expectations names;
// on Windows the process ends by its exception, the illegal instruction.
#ifdef _WIN32
testing::ExitedWithCode KilledByTheTrap() {
  return testing::ExitedWithCode(static_cast<int>(exception_codes::kIllegalInstruction));
}
#else
testing::KilledBySignal KilledByTheTrap() {
  return testing::KilledBySignal(
      test_support::ExpectationsOfProcessor(COORDENTRY_BUILT_PROCESSOR).trapSignal);
}
#endif

[[noreturn]] void RunMalformedUnderADebugger() {
  platform::Script& script = FreshProcess();
  script.debuggerAttached = true;
  test_support::Feed(script, {"x\n"});
  RunProgram();
  std::_Exit(script.errorText.empty() ? 3 : 4);  // not reached: no report, no end
}

TEST(ReportFault, UnderADebuggerNoReportIsMade) {
  EXPECT_EXIT(RunMalformedUnderADebugger(), KilledByTheTrap(), "");
}

// The software arithmetic's overflow at 00401234, as the sink that start-up
// puts in place delivers it.
int RunDeliveringAnOverflow() {
  return platform::RunUntilExit(
      [] { RunUnderTopLevelFaultHandler([] { DeliverFloatingPointOverflow(0x00401234); }); });
}

TEST(ReportFault, AnOverflowOfTheSoftwareArithmeticIsAFaultAtItsAddress) {
  platform::Script& script = FreshProcess();
  InModule(script);
  EXPECT_EQ(RunDeliveringAnOverflow(), 1);
  EXPECT_EQ(script.errorText,
            "Exception EOverflow in module coordentry.exe at 00001234.\r\n"
            "Floating point overflow.\r\n\r\n");
}

[[noreturn]] void DeliverOverflowUnderADebugger() {
  platform::Script& script = FreshProcess();
  script.debuggerAttached = true;
  RunDeliveringAnOverflow();
  std::_Exit(script.errorText.empty() ? 3 : 4);  // not reached: no report, no end
}

TEST(ReportFault, UnderADebuggerAnOverflowOfTheSoftwareArithmeticIsHandedToIt) {
  EXPECT_EXIT(DeliverOverflowUnderADebugger(), KilledByTheTrap(), "");
}

TEST(ReportFault, AFailedDrainIsReportedInPlaceOfTheFault) {
  platform::Script& script = FreshProcess();
  InModuleOffTheCode(script);
  script.writeFailures[0] = 32;
  test_support::Feed(script, {"1 2 3 4\n-2\n"});
  EXPECT_EQ(RunProgram(), 1);
  // Not the range error of the count -2.
  EXPECT_TRUE(IsReportFromRealCode(script.errorText, "I/O error 32"));
}

TEST(ReportFault, APendingCodeIsReportedInsteadAndNamesTheReport) {
  platform::Script& script = FreshProcess();
  InModuleOffTheCode(script);
  IoStatus = 106;
  EXPECT_EQ(platform::RunUntilExit([] {
              RunUnderTopLevelFaultHandler([] {
                RaiseFault(MakeFault<EOverflow>("Floating point overflow"), At(0x00000020));
              });
            }),
            1);
  std::string offset;
  EXPECT_TRUE(IsReportFromRealCode(script.errorText, "Invalid numeric input", &offset));
  EXPECT_NE(offset, "00000020");  // not the overflow's address
  EXPECT_EQ(IoStatus, 0);
}

// A fault while reporting, other than the one the report's own check raises,
// ends the run at once with exit code 1: the step it broke off is not tried
// again, and what was not yet tried still goes out.
TEST(ReportFault, AFaultWhileReportingEndsTheRunAtOnce) {
  struct Case {
    const char* where;
    std::set<std::pair<std::string, int>> faultingCalls;
    std::int32_t drainFailure;       // 0: the drain succeeds
    std::vector<std::string> calls;  // from the first module lookup on
    bool reportWritten;
  };
  const std::string drain = SquareWrite();
  const Case cases[] = {
      {"the module lookup",
       {{"find module", 0}, {"find module", 1}},
       0,
       {"find module", drain, "exit 1"},
       false},
      {"the drain",
       {{drain, 0}},
       0,
       {"find module", drain, "oem", "error write", "error write", "exit 1"},
       true},
      {"the report's write",
       {{"error write", 0}, {"error write", 1}},
       0,
       {"find module", drain, "oem", "error write", "exit 1"},
       false},
      {"the module lookup, then the drain after it",
       {{"find module", 0}, {drain, 0}},
       0,
       {"find module", drain, "exit 1"},
       false},
      // The failed drain has its code reported in place of the fault, once.
      {"the module lookup of the report in place",
       {{"find module", 1}, {"find module", 2}},
       32,
       {"find module", drain, "find module", "exit 1"},
       false},
  };
  for (const Case& c : cases) {
    platform::Script& script = FreshProcess();
    InModuleOffTheCode(script);
    script.sink = DeliverProcessorFault;
    script.faultingCalls = c.faultingCalls;
    if (c.drainFailure != 0) script.writeFailures[0] = c.drainFailure;
    test_support::Feed(script, {"1 x 3 4\n"});
    EXPECT_EQ(RunProgram(), 1) << c.where;
    const auto lookup = std::find(script.events.begin(), script.events.end(), "find module");
    EXPECT_EQ(std::vector<std::string>(lookup, script.events.end()), c.calls) << c.where;
    if (c.reportWritten) {
      EXPECT_TRUE(IsReportFromRealCode(script.errorText, "Invalid numeric input")) << c.where;
    } else {
      EXPECT_EQ(script.errorText, "") << c.where;
    }
  }
}

TEST(ReportFault, WithoutStandardErrorTheExitCodeIsStillOne) {
  platform::Script& script = FreshProcess();
  script.errorAvailable = false;
  test_support::Feed(script, {"x\n"});
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_TRUE(script.errorText.empty());
}

namespace codes = exception_codes;

TEST(ProcessorFaults, KindsAndMessagesByExceptionCode) {
  FreshProcess();
  const struct {
    std::uint32_t code;
    const char* kind;
    const char* message;
  } cases[] = {
      {codes::kIntegerDivideByZero, "EDivByZero", "Division by zero"},
      {codes::kArrayBoundsExceeded, "ERangeError", "Range check error"},
      {codes::kIntegerOverflow, "EIntOverflow", "Integer overflow"},
      {codes::kFloatInvalidOperation, "EInvalidOp", "Invalid floating point operation"},
      {codes::kFloatStackCheck, "EInvalidOp", "Invalid floating point operation"},
      {codes::kFloatInexactResult, "EInvalidOp", "Invalid floating point operation"},
      {codes::kFloatDivideByZero, "EZeroDivide", "Floating point division by zero"},
      {codes::kFloatOverflow, "EOverflow", "Floating point overflow"},
      {codes::kFloatUnderflow, "EUnderflow", "Floating point underflow"},
      {codes::kFloatDenormalOperand, "EUnderflow", "Floating point underflow"},
      {codes::kPrivilegedInstruction, "EPrivilege", "Privileged instruction"},
      {codes::kControlCExit, "EControlC", "Control-C hit"},
      {codes::kStackOverflow, "EStackOverflow", "Stack overflow"},
      {codes::kIllegalInstruction, "EExternalException", "External exception C000001D"},
      {0x0000000A, "EExternalException", "External exception A"},
  };
  for (const auto& c : cases) {
    Exception& fault = MakeProcessorFault({c.code, 0x1000, 0, {0, 0}});
    EXPECT_STREQ(fault.ClassName(), c.kind);
    EXPECT_STREQ(fault.Message(), c.message);
    EXPECT_NE(dynamic_cast<EExternal*>(&fault), nullptr);
  }
}

TEST(ProcessorFaults, AnAccessViolationNamesTheAccessAndTheModule) {
  platform::Script& script = FreshProcess();
  InModule(script);
  Exception& inModule =
      MakeProcessorFault({codes::kAccessViolation, 0x00401000, 2, {1, 0x0000ABCD}});
  EXPECT_STREQ(inModule.Message(),
               "Access violation at address 00401000 in module 'coordentry.exe'. "
               "Write of address 0000ABCD");
  Exception& outside = MakeProcessorFault({codes::kAccessViolation, 0x00000010, 2, {0, 0}});
  EXPECT_STREQ(outside.Message(), "Access violation at address 00000010. Read of address 00000000");
  EXPECT_STREQ(outside.ClassName(), "EAccessViolation");
}

TEST(FaultKinds, TheOutOfMemoryFaultNamesItsKindAndMessage) {
  EXPECT_STREQ(OutOfMemoryFault().ClassName(), "EOutOfMemory");
  EXPECT_STREQ(OutOfMemoryFault().Message(), "Out of memory");
}

// The largest table allowed, in an address space too small for it: the
// fault raised is the one object made at start-up, not a new one. A 32-bit
// Windows process's 2 GiB never hold it beside the program; elsewhere the
// space is limited.
#ifndef _WIN32
constexpr rlim_t kSmallSpace = rlim_t{256} << 20;
#endif

[[noreturn]] void SizeTheLargestTableInASmallAddressSpace() {
  FreshProcess();
#ifndef _WIN32
  const rlimit limit{kSmallSpace, kSmallSpace};
  setrlimit(RLIMIT_AS, &limit);
#endif
  TriangleCount = 44739241;
  std::optional<CaughtFault> caught = test_support::Trapped([] { SizeTriangleTable(); });
  std::_Exit(caught && caught->fault == &OutOfMemoryFault() ? 0 : 1);
}

#ifndef _WIN32
// Whether a process may have its address space limited: qemu's user-mode
// emulation accepts a limit but keeps it from the program it runs, lest its
// own memory run short.
bool AddressSpaceCanBeLimited() {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{kSmallSpace, kSmallSpace};
    rlimit inForce{};
    const bool limited = setrlimit(RLIMIT_AS, &limit) == 0 && getrlimit(RLIMIT_AS, &inForce) == 0 &&
                         inForce.rlim_cur == kSmallSpace;
    std::_Exit(limited ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}
#endif

TEST(FaultKinds, ATableThatCannotBeHadRaisesTheStartUpObject) {
  if (std::getenv("COORDENTRY_SANITIZED") != nullptr) {
    GTEST_SKIP() << "the sanitizers' shadow memory needs the whole address space";
  }
#ifndef _WIN32
  if (!AddressSpaceCanBeLimited()) {
    GTEST_SKIP() << "no address space limit reaches this process (an emulator's)";
  }
#endif
  EXPECT_EXIT(SizeTheLargestTableInASmallAddressSpace(), testing::ExitedWithCode(0), "");
}

// The module's name is what follows the last separator of the set given.
TEST(PathTail, CutsAfterTheLastSeparatorOfTheSet) {
  struct Case {
    const char* path;
    const char* separators;
    const char* tail;
  };
  const Case cases[] = {
      {"C:\\Program Files\\coordentry.exe", "\\", "coordentry.exe"},
      {"C:coordentry.exe", "\\", "C:coordentry.exe"},
      {"C:coordentry.exe", "\\:", "coordentry.exe"},
      {"a\\b:c", "\\:", "c"},
      {"/usr/bin/coordentry", "/", "coordentry"},
      {"coordentry", "/", "coordentry"},
      {"dir\\", "\\", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(PathTail(c.path, c.separators), c.tail) << c.path << " with " << c.separators;
  }
}

}  // namespace
}  // namespace coordentry
