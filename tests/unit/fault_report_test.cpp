#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/io_status.h"
#include "console/output.h"
#include "dialogue/check_io.h"
#include "dialogue/triangle_table.h"
#include "fault/fault_store.h"
#include "fault/format_text.h"
#include "fault/processor_faults.h"
#include "fault/report.h"
#include "fault/top_level.h"
#include "program_state.h"

namespace coordentry {
namespace {

using testing::FreshProcess;

const void* At(std::uintptr_t address) { return reinterpret_cast<const void*>(address); }

std::string Format(const Exception& fault, const void* address, std::size_t capacity = 1024) {
  std::vector<char> buffer(capacity + 1, '#');
  std::size_t length = FormatFaultMessage(fault, address, buffer.data(), capacity);
  EXPECT_EQ(buffer[length], '\0');
  EXPECT_EQ(std::strlen(buffer.data()), length);
  return std::string(buffer.data(), length);
}

void InModule(platform::Script& script) {
  script.moduleBase = 0x00400000;
  script.moduleSize = 0x00100000;
  const std::string separator(1, platform::kPathSeparators[0]);
  script.modulePath = separator + "Program Files" + separator + "coordentry" + separator + "coordentry.exe";
  script.executablePath = separator + "bin" + separator + "other.exe";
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
  ASSERT_EQ(full,
            "Exception EOverflow in module coordentry.exe at 00000010.\r\nFloating point overflow.\r\n");
  for (std::size_t capacity : {1, 2, 10, 40}) {
    EXPECT_EQ(Format(EOverflow("Floating point overflow"), At(0x00400010), capacity),
              full.substr(0, capacity - 1));
  }
}

// The scripted process, run from start-up to its end under the top-level handler.
int RunProgram() {
  return platform::RunUntilExit([] { RunUnderTopLevelFaultHandler(RunDialogue, CheckIo); });
}

TEST(ReportFault, PendingPromptsComeFirstThenTheReport) {
  platform::Script& script = FreshProcess();
  InModule(script);
  testing::Feed(script, {"1 x 3 4\n"});
  EXPECT_EQ(RunProgram(), 1);
  // 68 bytes pending on a pipe are drained before the report's two writes.
  const std::vector<std::string> tail(script.events.end() - 5, script.events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"write 68", "oem", "error write", "error write",
                                            "exit 1"}));
  EXPECT_EQ(script.errorText.substr(0, 39), "Exception EInOutError in module other.e");
  EXPECT_EQ(script.errorText.substr(script.errorText.find("\r\n")),
            "\r\nInvalid numeric input.\r\n\r\n");
}

TEST(ReportFault, ANormalEndDrainsAndExitsWithZero) {
  platform::Script& script = FreshProcess();
  testing::Feed(script, {"0 10 10 0\n1\n1 1 4 1 1 5\n\n"});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(script.events.back(), "exit 0");
  EXPECT_EQ(script.Output().size(), 125u);
  EXPECT_TRUE(script.errorText.empty());
}

// The code pages are set once, at the start, and left so at either end.
TEST(ReportFault, TheCodePagesAreSetOnceAndNeverRestored) {
  for (const char* input : {"0 0 0 0\n0\n\n", "x\n"}) {
    platform::Script& script = FreshProcess();
    testing::Feed(script, {input});
    RunProgram();
    std::vector<std::string> codePages;
    for (const std::string& event : script.events) {
      if (event.find("code page") != std::string::npos) codePages.push_back(event);
    }
    EXPECT_EQ(codePages, (std::vector<std::string>{"input code page 1251", "output code page 1251"}))
        << input;
  }
}

// With a debugger attached the last-chance filter answers 0: no report is
// made, and the fault is handed to the debugger, here as a trap.
[[noreturn]] void RunMalformedUnderADebugger() {
  platform::Script& script = FreshProcess();
  script.debuggerAttached = true;
  testing::Feed(script, {"x\n"});
  RunProgram();
  std::_Exit(script.errorText.empty() ? 3 : 4);  // not reached: no report, no end
}

TEST(ReportFault, UnderADebuggerNoReportIsMade) {
  EXPECT_EXIT(RunMalformedUnderADebugger(), ::testing::KilledBySignal(SIGILL), "");
}

// The software arithmetic's overflow at 00401234, as the sink that start-up
// puts in place delivers it.
int RunDeliveringAnOverflow() {
  return platform::RunUntilExit([] {
    RunUnderTopLevelFaultHandler([] { DeliverFloatingPointOverflow(0x00401234); }, CheckIo);
  });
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
  EXPECT_EXIT(DeliverOverflowUnderADebugger(), ::testing::KilledBySignal(SIGILL), "");
}

TEST(ReportFault, AFailedDrainIsReportedInPlaceOfTheFault) {
  platform::Script& script = FreshProcess();
  script.writeFailures[0] = 32;
  testing::Feed(script, {"1 2 3 4\n-2\n"});
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_NE(script.errorText.find("Exception EInOutError in module"), std::string::npos);
  EXPECT_NE(script.errorText.find("\r\nI/O error 32.\r\n\r\n"), std::string::npos);
  EXPECT_EQ(script.errorText.find("Range"), std::string::npos);
}

TEST(ReportFault, APendingCodeIsReportedInsteadAndNamesTheReport) {
  platform::Script& script = FreshProcess();
  InModule(script);
  IoStatus = 106;
  EXPECT_EQ(platform::RunUntilExit([] {
              RunUnderTopLevelFaultHandler([] { RaiseFault(MakeFault<EOverflow>("Floating point overflow"), At(0x00400020)); }, CheckIo);
            }),
            1);
  EXPECT_NE(script.errorText.find("\r\nInvalid numeric input.\r\n\r\n"), std::string::npos);
  EXPECT_EQ(script.errorText.find("00000020"), std::string::npos);  // not the overflow's address
  EXPECT_EQ(IoStatus, 0);
}

TEST(ReportFault, WithoutStandardErrorTheExitCodeIsStillOne) {
  platform::Script& script = FreshProcess();
  script.errorAvailable = false;
  testing::Feed(script, {"x\n"});
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_TRUE(script.errorText.empty());
}

TEST(ProcessorFaults, KindsAndMessagesByExceptionCode) {
  FreshProcess();
  const struct {
    std::uint32_t code;
    const char* kind;
    const char* message;
  } cases[] = {
      {0xC0000094, "EDivByZero", "Division by zero"},
      {0xC000008C, "ERangeError", "Range check error"},
      {0xC0000095, "EIntOverflow", "Integer overflow"},
      {0xC0000090, "EInvalidOp", "Invalid floating point operation"},
      {0xC0000092, "EInvalidOp", "Invalid floating point operation"},
      {0xC000008F, "EInvalidOp", "Invalid floating point operation"},
      {0xC000008E, "EZeroDivide", "Floating point division by zero"},
      {0xC0000091, "EOverflow", "Floating point overflow"},
      {0xC0000093, "EUnderflow", "Floating point underflow"},
      {0xC000008D, "EUnderflow", "Floating point underflow"},
      {0xC0000096, "EPrivilege", "Privileged instruction"},
      {0xC000013A, "EControlC", "Control-C hit"},
      {0xC00000FD, "EStackOverflow", "Stack overflow"},
      {0xC000001D, "EExternalException", "External exception C000001D"},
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
  Exception& inModule = MakeProcessorFault({0xC0000005, 0x00401000, 2, {1, 0x0000ABCD}});
  EXPECT_STREQ(inModule.Message(),
               "Access violation at address 00401000 in module 'coordentry.exe'. "
               "Write of address 0000ABCD");
  Exception& outside = MakeProcessorFault({0xC0000005, 0x00000010, 2, {0, 0}});
  EXPECT_STREQ(outside.Message(), "Access violation at address 00000010. Read of address 00000000");
  EXPECT_STREQ(outside.ClassName(), "EAccessViolation");
}

TEST(FaultKinds, TheOutOfMemoryFaultNamesItsKindAndMessage) {
  EXPECT_STREQ(OutOfMemoryFault().ClassName(), "EOutOfMemory");
  EXPECT_STREQ(OutOfMemoryFault().Message(), "Out of memory");
}

// The largest table allowed, in an address space too small for it: the
// fault raised is the one object made at start-up, not a new one.
[[noreturn]] void SizeTheLargestTableInASmallAddressSpace() {
  FreshProcess();
  constexpr rlim_t kSpace = rlim_t{256} << 20;
  const rlimit limit{kSpace, kSpace};
  setrlimit(RLIMIT_AS, &limit);
  TriangleCount = 44739241;
  std::optional<CaughtFault> caught = testing::Trapped([] { SizeTriangleTable(); });
  std::_Exit(caught && caught->fault == &OutOfMemoryFault() ? 0 : 1);
}

TEST(FaultKinds, ATableThatCannotBeHadRaisesTheStartUpObject) {
  if (std::getenv("COORDENTRY_SANITIZED") != nullptr) {
    GTEST_SKIP() << "the sanitizers' shadow memory needs the whole address space";
  }
  EXPECT_EXIT(SizeTheLargestTableInASmallAddressSpace(), ::testing::ExitedWithCode(0), "");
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
