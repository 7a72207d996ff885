// Runs the fault-provoking program and reads its fault report.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <poll.h>

#include "support/fault_report.h"
#include "support/process_runner.h"
#include "support/run_assertions.h"
#include "support/run_target.h"
#include "support/target_expectations.h"

namespace coordentry::test_support {
namespace {

// The program as a command line: COORDENTRY_FAULT_PROGRAM when set (for
// instance "wine build-win32/tests/faults/provoke_fault.exe"), else the one
// built beside this test.
const Command& ProgramCommand() {
  static const Command command = CommandFrom("COORDENTRY_FAULT_PROGRAM", PROVOKE_FAULT_PATH);
  return command;
}

std::string ModuleName() { return TargetIsWindows() ? "provoke_fault.exe" : "provoke_fault"; }

// Whether the target's processor traps `fault`: without a trap (an integer
// division on 64-bit ARM gives 0; a floating-point fault its default result,
// an infinity or a NaN, where the traps are missing or masked) the run goes
// on. The conversion finds an overflow in software instead.
bool Traps(std::string_view fault) {
  const std::vector<std::string_view>& untrapped = ExpectationsOf(Target()).untrappedFaults;
  return std::ranges::find(untrapped, fault) == untrapped.end();
}

// Runs the program with `fault`, and with `blocked` blocked as a parent may
// leave it (0 for none).
RunResult Provoke(std::string_view fault, int blocked = 0) {
  Command command = ProgramCommand();
  command.emplace_back(fault);
  RunOptions options;
  options.input = InputFrom::DevNull;
  if (blocked != 0) options.child.blockedSignals.push_back(blocked);
  return Run(command, options);
}

struct Case {
  const char* fault;
  const char* kind;
  const char* message;  // a regular expression
  // Raised where the system call is made, in whichever module the build's
  // link puts it: the C library (the build machine's builds), the kernel's
  // entry page (32-bit x86) or the program itself.
  bool atTheSystemCall = false;
};

const Case kCases[] = {
    {"integer-divide", "EDivByZero", "Division by zero"},
    {"read-violation", "EAccessViolation",
     "Access violation at address [0-9A-F]{8,16} in module 'MODULE'\\. "
     "Read of address 00000010"},
    {"write-violation", "EAccessViolation",
     "Access violation at address [0-9A-F]{8,16} in module 'MODULE'\\. "
     "Write of address 00000010"},
    // The faulting instruction is the one that could not be fetched, in no
    // module: the report names the executable, and the offset from 1000.
    // Windows calls a fetch 8, which the message shows as a write.
    {"execute-unmapped", "EAccessViolation",
     "Access violation at address 00001230\\. Write of address 00001230"},
    {"stack-overflow", "EStackOverflow", "Stack overflow"},
    {"call-overflow", "EStackOverflow", "Stack overflow"},
    {"illegal-instruction", "EExternalException", "External exception C000001D"},
    {"privileged-instruction", "EPrivilege", "Privileged instruction"},
    {"breakpoint", "EExternalException", "External exception 80000003"},
    {"double-divide", "EZeroDivide", "Floating point division by zero"},
    {"extended-divide", "EZeroDivide", "Floating point division by zero"},
    {"extended-invalid", "EInvalidOp", "Invalid floating point operation"},
};

// The case's report on the run's standard error, naming `module`, MODULE in
// its message standing for it.
testing::AssertionResult IsReportIn(const Case& c, std::string_view module, const RunResult& run,
                                    std::string* offset) {
  std::string message = c.message;
  if (std::size_t at = message.find("MODULE"); at != std::string::npos) {
    message.replace(at, 6, RegexLiteral(module));
  }
  return IsReport(run.err,
                  {.kind = c.kind, .module = module, .message = message, .messageIsPattern = true},
                  offset);
}

// The module a report names, or nothing.
std::string ReportedModule(const std::string& report) {
  static const std::regex kNamed("^Exception \\S+ in module (\\S+) at ");
  std::smatch named;
  return std::regex_search(report, named, kNamed) ? named[1].str() : "";
}

testing::AssertionResult IsReportOf(const Case& c, const RunResult& run,
                                    std::string* offset = nullptr) {
  return IsReportIn(c, c.atTheSystemCall ? ReportedModule(run.err) : ModuleName(), run, offset);
}

// The compiler's trap is a breakpoint where it raises SIGTRAP, else an
// illegal instruction (ud2 on x86, udf on 32-bit ARM, a compare-and-trap on
// IBM Z, whose SIGFPE bears the signal code of a process's signal).
Case CompilerTrap() {
  const bool breakpoint = ExpectationsOf(Target()).trapSignal == SIGTRAP;
  return {"compiler-trap", "EExternalException",
          breakpoint ? "External exception 80000003" : "External exception C000001D"};
}

// Where POSIX has it: a read of a page that a file mapping has nothing behind.
const Case kBusError = {"bus-error", "EAccessViolation",
                        "Access violation at address [0-9A-F]{8,16} in module 'MODULE'\\. "
                        "Read of address [0-9A-F]{8,16}"};

// The stand-in for a fault the processor does not trap: a signal the program
// raises on itself, at the C library's raise. Windows' C runtime handles a
// raised signal itself, with no exception, and its divide helper raises the
// exception instead.
const Case kDivideHelper = {"divide-helper", "EDivByZero", "Division by zero", true};

TEST(ProcessorFaults, EachIsReportedByTheTableWithExitCodeOne) {
  std::vector<Case> cases(std::begin(kCases), std::end(kCases));
  cases.push_back(CompilerTrap());
  if (!TargetIsWindows()) cases.push_back(kDivideHelper);
  for (const Case& c : cases) {
    RunResult run = Provoke(c.fault);
    if (!Traps(c.fault)) {
      EXPECT_TRUE(ExitedWith(run, 0)) << c.fault << " is no fault here";
      EXPECT_EQ(run.err, "") << c.fault << " is no fault here";
      continue;
    }
    EXPECT_TRUE(ExitedWith(run, 1)) << c.fault;
    EXPECT_TRUE(IsReportOf(c, run)) << c.fault;
  }
}

// The kernel ends a process whose processor fault meets a blocked signal,
// and a parent may leave the signals blocked: each fault is reported all the
// same.
TEST(ProcessorFaults, AreReportedWhenTheParentBlockedTheirSignals) {
  if (TargetIsWindows()) GTEST_SKIP() << "signal masks are POSIX";
  auto named = [](std::string_view fault) -> const Case& {
    return *std::find_if(std::begin(kCases), std::end(kCases),
                         [&](const Case& c) { return fault == c.fault; });
  };
  const struct {
    int signal;
    const Case& fault;
  } cases[] = {
      {SIGFPE, named("integer-divide")},
      {SIGFPE, named("extended-divide")},
      {SIGSEGV, named("write-violation")},
      {SIGSEGV, named("execute-unmapped")},
      {SIGSEGV, named("stack-overflow")},
      {SIGSEGV, named("call-overflow")},
      {SIGBUS, kBusError},
      {SIGILL, named("illegal-instruction")},
      {SIGTRAP, named("breakpoint")},
  };
  for (const auto& c : cases) {
    if (!Traps(c.fault.fault)) continue;
    RunResult run = Provoke(c.fault.fault, c.signal);
    EXPECT_TRUE(ExitedWith(run, 1)) << strsignal(c.signal);
    EXPECT_TRUE(IsReportOf(c.fault, run)) << strsignal(c.signal);
  }
}

std::string OffsetOf(const Case& c) {
  std::string offset;
  EXPECT_TRUE(IsReportOf(c, Provoke(c.fault), &offset)) << c.fault;
  return offset;
}

std::string OffsetOf(std::string_view fault) {
  const Case* c = std::ranges::find(kCases, fault, &Case::fault);
  if (c == std::ranges::end(kCases)) {
    ADD_FAILURE() << "no case " << fault;
    return "";
  }
  return OffsetOf(*c);
}

// A call to an address that nothing maps names the called address as the
// faulting instruction, which lies in no module: the report names the
// executable, at the offset from 1000.
TEST(ProcessorFaults, ACallToUnmappedCodeNamesTheCalledAddress) {
  EXPECT_EQ(OffsetOf("execute-unmapped"), "00000230");
}

// The offset is relative to the module, so it does not move with the load
// address; an access violation's message names absolute addresses, which may.
TEST(ProcessorFaults, TheOffsetIsStableFromRunToRun) {
  for (const char* fault : {"integer-divide", "write-violation", "breakpoint"}) {
    if (!Traps(fault)) continue;
    EXPECT_EQ(OffsetOf(fault), OffsetOf(fault)) << fault;
  }
  if (Traps("double-divide")) {
    EXPECT_NE(OffsetOf("double-divide"), OffsetOf("extended-divide"));
  }
}

// The address of a symbol in the program's file, as binutils' nm for its
// processor gives it; none when nm or the symbol is missing.
std::optional<std::uint64_t> SymbolAddress(std::string_view name) {
  const std::string nm = ExpectationsOf(Target()).binutilsPrefix + "nm";
  FILE* pipe = popen((nm + " '" + ProgramCommand().back() + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string listing;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) {
    listing.append(block, got);
  }
  pclose(pipe);
  // Lines "<address> <type> <name>", or "<type> <name>" for a symbol the
  // file does not define.
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string address, type, symbol;
    if (words >> address >> type >> symbol && symbol == name) {
      return std::stoull(address, nullptr, 16);
    }
  }
  return std::nullopt;
}

// The breakpoint's offset is that of its trap instruction itself (int3,
// brk), not of the instruction after or before it. Both it and the illegal
// instruction, whose offset is that of the instruction as the processor
// reports it, are marked by symbols: their distance in the file is that of
// the offsets.
constexpr char kNoSymbols[] =
    "binutils' nm for the program's processor (named by COORDENTRY_BINUTILS_PREFIX), or the "
    "program's symbols, are missing";

// The report of `trap` lies as far from the illegal instruction's as its
// symbol from theirs.
void ExpectOffsetAsMarked(const Case& trap, std::uint64_t symbol, std::uint64_t illegal) {
  const std::string trapOffset = OffsetOf(trap);
  const std::string illegalOffset = OffsetOf("illegal-instruction");
  ASSERT_FALSE(trapOffset.empty() || illegalOffset.empty());
  EXPECT_EQ(std::stoull(trapOffset, nullptr, 16) - std::stoull(illegalOffset, nullptr, 16),
            symbol - illegal)
      << trap.fault << ": offsets " << trapOffset << " and " << illegalOffset;
}

TEST(ProcessorFaults, TheBreakpointNamesItsTrapInstruction) {
  const std::optional<std::uint64_t> trap = SymbolAddress("provoke_fault_breakpoint");
  const std::optional<std::uint64_t> illegal = SymbolAddress("provoke_fault_illegal");
  if (!trap || !illegal) GTEST_SKIP() << kNoSymbols;
  ExpectOffsetAsMarked(*std::ranges::find(kCases, std::string_view("breakpoint"), &Case::fault),
                       *trap, *illegal);
}

// A compare-and-trap (IBM Z's) is reported as an illegal instruction at the
// trap itself, not at the instruction after it, where the status word points.
// The program marks one only where the processor has it.
TEST(ProcessorFaults, ACompareAndTrapNamesItsInstruction) {
  const std::optional<std::uint64_t> illegal = SymbolAddress("provoke_fault_illegal");
  if (!illegal) GTEST_SKIP() << kNoSymbols;
  const std::optional<std::uint64_t> trap = SymbolAddress("provoke_fault_compare_and_trap");
  if (!trap) GTEST_SKIP() << "the processor has no compare-and-trap";
  const Case compareAndTrap = {"compare-and-trap", "EExternalException",
                               "External exception C000001D"};
  ExpectOffsetAsMarked(compareAndTrap, *trap, *illegal);
}

struct TracedRun {
  RunResult run;
  std::vector<int> stops;  // the signal of each stop the tracer saw, after the exec's
};

// The child's side: standard error to `error`, the other streams to
// /dev/null; traced by its parent from the exec on.
[[noreturn]] void ExecuteTraced(const Command& command, int error) {
  const int devNull = open("/dev/null", O_RDWR);
  dup2(devNull, 0);
  dup2(devNull, 1);
  dup2(error, 2);
  const rlimit noCore{0, 0};  // the fault's default action would dump one
  setrlimit(RLIMIT_CORE, &noCore);
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
  ExecuteInChild(command, {});
}

// Runs the program with `fault` under a tracer that passes every signal on, as
// strace -f does: every thread is traced, for the signal that ends the
// process may be taken by any thread that does not block it (qemu's
// user-mode emulation ends by sending its process the signal while its main
// thread blocks every signal, and its second thread leaves SIGILL, SIGFPE and
// SIGSEGV unblocked).
TracedRun ProvokeUnderATracer(std::string_view fault) {
  Command command = ProgramCommand();
  command.emplace_back(fault);
  int error[2];
  if (pipe2(error, O_CLOEXEC) != 0) FailWithErrno("pipe2");
  const pid_t child = fork();
  if (child < 0) FailWithErrno("fork");
  if (child == 0) ExecuteTraced(command, error[1]);
  close(error[1]);
  fcntl(error[0], F_SETFL, O_NONBLOCK);
  TracedRun traced;
  auto readError = [&] {
    char block[4096];
    for (ssize_t got; (got = read(error[0], block, sizeof block)) > 0;) {
      traced.run.err.append(block, static_cast<std::size_t>(got));
    }
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool execSeen = false;
  for (;;) {
    readError();
    int status = 0;
    if (const pid_t thread = waitpid(-1, &status, WNOHANG | __WALL); thread > 0) {
      if (!WIFSTOPPED(status)) {
        if (thread != child) continue;  // another thread's end
        SetEnd(traced.run, status);
        break;
      }
      int passed = WSTOPSIG(status);
      if (!execSeen && passed == SIGTRAP) {
        execSeen = true;  // the exec's own stop, no signal of the program's
        passed = 0;
        ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACECLONE);
      } else if (status >> 16 != 0 || (thread != child && passed == SIGSTOP)) {
        passed = 0;  // a new thread's event, or its first stop
      } else {
        traced.stops.push_back(passed);
      }
      ptrace(PTRACE_CONT, thread, nullptr, passed);
      continue;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      traced.run.end = RunEnd::TimedOut;
      break;
    }
    pollfd wait{error[0], POLLIN, 0};
    poll(&wait, 1, 10);
  }
  readError();
  close(error[0]);
  return traced;
}

// Standard error without the lines qemu's user-mode emulation writes of its
// own when a signal ends the program it runs ("qemu: uncaught target signal").
std::string WithoutTheEmulatorsLines(std::string_view err) {
  std::string kept;
  while (!err.empty()) {
    const std::size_t end = std::min(err.find('\n'), err.size() - 1) + 1;
    if (!err.starts_with("qemu: ")) kept.append(err.substr(0, end));
    err.remove_prefix(end);
  }
  return kept;
}

// Under a tracer no report is made: the fault is handed to it. A processor
// fault meets its instruction again once the handler returns; a signal the
// program raised on itself is raised anew. Either way the process stops on
// the signal and ends by it.
TEST(ProcessorFaults, UnderATracerTheProcessStopsOnTheSignalAndEndsByIt) {
  if (TargetIsWindows()) GTEST_SKIP() << "a tracer of wine is no debugger of the Windows program";
  const struct {
    const char* fault;
    int signal;
  } cases[] = {
      {"divide-helper", SIGFPE},
      {"write-violation", SIGSEGV},
      {"integer-divide", ExpectationsOf(Target()).integerDivideSignalOnTheEmulator},
      {"compiler-trap", ExpectationsOf(Target()).trapSignal},
  };
  for (const auto& c : cases) {
    if (!Traps(c.fault)) continue;
    const TracedRun traced = ProvokeUnderATracer(c.fault);
    EXPECT_NE(std::ranges::find(traced.stops, c.signal), traced.stops.end())
        << c.fault << ": no stop on " << strsignal(c.signal);
    EXPECT_EQ(traced.run.end, RunEnd::Signalled) << c.fault << ": " << Describe(traced.run);
    EXPECT_EQ(traced.run.signal, c.signal) << c.fault << ": " << Describe(traced.run);
    EXPECT_EQ(WithoutTheEmulatorsLines(traced.run.err), "") << c.fault;
  }
}

}  // namespace
}  // namespace coordentry::test_support
