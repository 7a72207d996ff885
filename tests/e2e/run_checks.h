// Runs of the program under test, and the assertions on them (the general
// ones from support/run_assertions.h).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/run_assertions.h"

namespace coordentry::e2e {

// Runs the program under test.
test_support::RunResult RunProgram(const test_support::RunOptions& options);
// Runs it with the bytes on a pipe that is closed after them, output and
// error captured.
test_support::RunResult RunWithInput(std::string_view input);
// The same with the pipe kept open after the bytes: the run must end on its
// own.
test_support::RunResult RunWithInputKeptOpen(std::string_view input);
// The same, ended (RunEnd::Stopped) as soon as the program has taken every
// byte and waits for more.
test_support::RunResult RunUntilWaiting(std::string_view input);
// A file of that name, and this process's number, in the test's temporary
// folder.
std::filesystem::path TemporaryFile(std::string_view name);
// Runs it with standard output on a fresh TemporaryFile(name); `written`
// receives what the file held at the end, and the file is removed.
test_support::RunResult RunToFile(test_support::RunOptions options, std::string_view name,
                                  std::string& written);

// The program's fault report (support/fault_report.h) from the program
// under test's module.
testing::AssertionResult IsReport(std::string_view actual, std::string_view kind,
                                  std::string_view message, std::string* offset = nullptr);

}  // namespace coordentry::e2e
