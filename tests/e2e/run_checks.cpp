/*
 * Runs the program under test with a chosen input and output and returns how the run went. The
 * other run helpers fill a RunOptions and pass it to RunProgram, which overwrites the two platform
 * fields a caller may have set, so the platform alone decides how a waiting program is recognised.
 * IsReport adds the platform's module name to the expected report.
 */
#include "run_checks.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "program_under_test.h"
#include "support/fault_report.h"

namespace coordentry::e2e {

using namespace test_support;

RunResult RunProgram(const RunOptions& options) {
  RunOptions given = options;
  given.waitIsVisible = Platform().blockedReadIsVisible;
  given.readSystemCall = Platform().readSystemCall;
  return Run(ProgramCommand(), given);
}

RunResult RunWithInput(std::string_view input) {
  RunOptions options;
  options.inputBytes = std::string(input);
  return RunProgram(options);
}

std::filesystem::path TemporaryFile(std::string_view name) {
  // The suite's process in the name: suites may run side by side.
  return std::filesystem::path(testing::TempDir()) /
         (std::string(name) + "." + std::to_string(getpid()));
}

RunResult RunWithInputKeptOpen(std::string_view input) {
  RunOptions options;
  options.input = InputFrom::BytesKeptOpen;
  options.inputBytes = std::string(input);
  return RunProgram(options);
}

RunResult RunUntilWaiting(std::string_view input) {
  RunOptions options;
  options.input = InputFrom::BytesKeptOpen;
  options.inputBytes = std::string(input);
  options.stopWhenWaiting = true;
  return RunProgram(options);
}

RunResult RunToFile(RunOptions options, std::string_view name, std::string& written) {
  const std::filesystem::path file = TemporaryFile(name);
  options.output = OutputTo::File;
  options.outputPath = file.string();
  RunResult run = RunProgram(options);
  {
    // The inner block closes the stream before the file is removed. A file that cannot be opened
    // leaves `written` empty.
    std::ifstream stream(file, std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(stream), {});
  }
  std::filesystem::remove(file);
  return run;
}

testing::AssertionResult IsReport(std::string_view actual, std::string_view kind,
                                  std::string_view message, std::string* offset) {
  // The qualifier is needed: inside this namespace the plain name finds this function and hides
  // the shared one.
  return test_support::IsReport(
      actual, {.kind = kind, .module = Platform().moduleName, .message = message}, offset);
}

}  // namespace coordentry::e2e
