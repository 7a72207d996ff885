// Runs the fault-provoking program and reads its fault report.
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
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

// COORDENTRY_TARGET as for the end-to-end suite: "linux" (the default),
// "linux-i686", "linux-aarch64" or "windows".
std::string Target() {
  const char* target = std::getenv("COORDENTRY_TARGET");
  return target != nullptr ? target : "";
}

bool ForWindows() { return Target() == "windows"; }

// 64-bit ARM has no trap for an integer division by zero (the quotient is
// 0), and its floating-point traps are optional: the cores and the emulator
// it runs on here have none, so a floating-point fault gives its default
// result (an infinity or a NaN) and the run goes on. Its conversion finds an
// overflow in software instead.
bool Traps(std::string_view fault) {
  if (Target() != "linux-aarch64") return true;
  return fault != "integer-divide" && fault != "double-divide" && fault != "extended-divide" &&
         fault != "extended-invalid";
}

std::string ModuleName() { return ForWindows() ? "provoke_fault\\.exe" : "provoke_fault"; }

Outcome Provoke(const std::string& fault) {
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> words = ProgramCommand();
  words.push_back(fault);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child;
  EXPECT_EQ(posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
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

TEST(ProcessorFaults, EachIsReportedByTheTableWithExitCodeOne) {
  for (const Case& c : kCases) {
    Outcome outcome = Provoke(c.fault);
    if (!Traps(c.fault)) {
      EXPECT_EQ(outcome.exitCode, 0) << c.fault << " is no fault here";
      EXPECT_EQ(outcome.report, "") << c.fault << " is no fault here";
      continue;
    }
    EXPECT_EQ(outcome.exitCode, 1) << c.fault;
    std::string message = c.message;
    if (std::size_t at = message.find("MODULE"); at != std::string::npos) {
      message.replace(at, 6, ModuleName());
    }
    std::regex expected(std::string("Exception ") + c.kind + " in module " + ModuleName() +
                        " at [0-9A-F]{8}\\.\r\n" + message + "\\.\r\n\r\n");
    EXPECT_TRUE(std::regex_match(outcome.report, expected)) << c.fault << ":\n" << outcome.report;
  }
}

std::string FirstLine(const std::string& report) { return report.substr(0, report.find('\r')); }

// The offset is relative to the module, so it does not move with the load
// address; an access violation's message names absolute addresses, which may.
TEST(ProcessorFaults, TheOffsetIsStableFromRunToRun) {
  for (const char* fault : {"integer-divide", "write-violation", "breakpoint"}) {
    if (!Traps(fault)) continue;
    EXPECT_EQ(FirstLine(Provoke(fault).report), FirstLine(Provoke(fault).report)) << fault;
  }
  if (Traps("double-divide")) {
    EXPECT_NE(FirstLine(Provoke("double-divide").report),
              FirstLine(Provoke("extended-divide").report));
  }
}

}  // namespace
