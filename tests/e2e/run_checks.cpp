#include "run_checks.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "expected_text.h"
#include "program_under_test.h"

namespace coordentry::e2e {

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
    std::ifstream stream(file, std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(stream), {});
  }
  std::filesystem::remove(file);
  return run;
}

testing::AssertionResult ExitedWith(const RunResult& result, int exitCode) {
  if (result.end == RunEnd::Exited && result.exitCode == exitCode) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "expected exit code " << exitCode << ", the program "
                                     << Describe(result) << "\n  stdout: " << Visible(result.out)
                                     << "\n  stderr: " << Visible(result.err);
}

testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return testing::AssertionSuccess();
  std::size_t first = 0;
  while (first < actual.size() && first < expected.size() && actual[first] == expected[first]) {
    ++first;
  }
  return testing::AssertionFailure() << "bytes differ from offset " << first << " (got "
                                     << actual.size() << " bytes, expected " << expected.size()
                                     << ")\n  got:      " << Visible(actual)
                                     << "\n  expected: " << Visible(expected);
}

testing::AssertionResult IsReport(const std::string& actual, std::string_view kind,
                                  std::string_view message, std::string* offset) {
  if (MatchesReport(actual, kind, message, offset)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "not the expected report\n  got:      " << Visible(actual)
                                     << "\n  expected: " << Visible(ReportOf(kind, message));
}

}  // namespace coordentry::e2e
