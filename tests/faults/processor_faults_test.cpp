// Runs the fault-provoking program and reads its fault report.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
  int exitCode = -1;
  std::string report;
};

// The program as a command line: COORDENTRY_FAULT_PROGRAM when set (for
// instance "wine build-win32/tests/faults/provoke_fault.exe"), else the one
// built beside this test.
std::vector<std::string> ProgramCommand() {
  const char* command = std::getenv("COORDENTRY_FAULT_PROGRAM");
  std::istringstream words(command != nullptr ? command : PROVOKE_FAULT_PATH);
  std::vector<std::string> argv;
  for (std::string word; words >> word;) argv.push_back(word);
  return argv;
}

bool ForWindows() {
  const char* target = std::getenv("COORDENTRY_TARGET");
  return target != nullptr && std::string(target) == "windows";
}

std::string ModuleName() { return ForWindows() ? "provoke_fault\\.exe" : "provoke_fault"; }

// Runs the program with `fault`, and with `blocked` blocked as a parent may
// leave it (0 for none).
Outcome Provoke(const std::string& fault, int blocked = 0) {
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t mask;
  sigemptyset(&mask);
  if (blocked != 0) sigaddset(&mask, blocked);
  posix_spawnattr_setsigmask(&attributes, &mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::vector<std::string> words = ProgramCommand();
  words.push_back(fault);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child;
  EXPECT_EQ(posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipeFds[1]);
  // The report fits in the pipe, so the child never waits for it to be read.
  // Wait for the child first: helper processes of wine may keep the pipe open.
  int status = 0;
  waitpid(child, &status, 0);
  Outcome outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  char buffer[512];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    outcome.report.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  return outcome;
}

struct Case {
  const char* fault;
  const char* kind;
  const char* message;  // a regular expression
};

const Case kCases[] = {
    {"integer-divide", "EDivByZero", "Division by zero"},
    {"read-violation", "EAccessViolation",
     "Access violation at address [0-9A-F]{8,16} in module 'MODULE'\\. "
     "Read of address 00000010"},
    {"write-violation", "EAccessViolation",
     "Access violation at address [0-9A-F]{8,16} in module 'MODULE'\\. "
     "Write of address 00000010"},
    {"stack-overflow", "EStackOverflow", "Stack overflow"},
    {"illegal-instruction", "EExternalException", "External exception C000001D"},
    {"privileged-instruction", "EPrivilege", "Privileged instruction"},
    {"breakpoint", "EExternalException", "External exception 80000003"},
    {"double-divide", "EZeroDivide", "Floating point division by zero"},
    {"extended-divide", "EZeroDivide", "Floating point division by zero"},
    {"extended-invalid", "EInvalidOp", "Invalid floating point operation"},
};

// Where POSIX has it: a read of a page that a file mapping has nothing behind.
const Case kBusError = {"bus-error", "EAccessViolation",
                        "Access violation at address [0-9A-F]{8,16} in module 'MODULE'\\. "
                        "Read of address [0-9A-F]{8,16}"};

testing::AssertionResult IsReportOf(const Outcome& outcome, const Case& c) {
  std::string message = c.message;
  if (std::size_t at = message.find("MODULE"); at != std::string::npos) {
    message.replace(at, 6, ModuleName());
  }
  std::regex expected(std::string("Exception ") + c.kind + " in module " + ModuleName() +
                      " at [0-9A-F]{8}\\.\r\n" + message + "\\.\r\n\r\n");
  if (outcome.exitCode == 1 && std::regex_match(outcome.report, expected)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << c.fault << ": exit code " << outcome.exitCode << ", report\n"
                                     << outcome.report;
}

TEST(ProcessorFaults, EachIsReportedByTheTableWithExitCodeOne) {
  for (const Case& c : kCases) EXPECT_TRUE(IsReportOf(Provoke(c.fault), c));
}

// The kernel ends a process whose processor fault meets a blocked signal,
// and a parent may leave the signals blocked: each fault is reported all the
// same.
TEST(ProcessorFaults, AreReportedWhenTheParentBlockedTheirSignals) {
  if (ForWindows()) GTEST_SKIP() << "signal masks are POSIX";
  auto named = [](std::string_view fault) -> const Case& {
    return *std::find_if(std::begin(kCases), std::end(kCases),
                         [&](const Case& c) { return fault == c.fault; });
  };
  const struct {
    int signal;
    const Case& fault;
  } cases[] = {
      {SIGFPE, named("integer-divide")},      {SIGFPE, named("extended-divide")},
      {SIGSEGV, named("write-violation")},    {SIGSEGV, named("stack-overflow")},
      {SIGBUS, kBusError},                    {SIGILL, named("illegal-instruction")},
      {SIGTRAP, named("breakpoint")},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(IsReportOf(Provoke(c.fault.fault, c.signal), c.fault)) << strsignal(c.signal);
  }
}

std::string FirstLine(const std::string& report) { return report.substr(0, report.find('\r')); }

// The offset is relative to the module, so it does not move with the load
// address; an access violation's message names absolute addresses, which may.
TEST(ProcessorFaults, TheOffsetIsStableFromRunToRun) {
  for (const char* fault : {"integer-divide", "write-violation"}) {
    EXPECT_EQ(FirstLine(Provoke(fault).report), FirstLine(Provoke(fault).report)) << fault;
  }
  EXPECT_NE(FirstLine(Provoke("double-divide").report),
            FirstLine(Provoke("extended-divide").report));
}

}  // namespace
