/*
 * Compares how a run ended with an expected exit code and builds the message only on failure.
 */
#include "support/run_assertions.h"

namespace coordentry::test_support {

testing::AssertionResult ExitedWith(const RunResult& result, int exitCode) {
  // The end is checked too, since exitCode stays -1 for a killed run.
  if (result.end == RunEnd::Exited && result.exitCode == exitCode) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "expected exit code " << exitCode << ", the program " << Describe(result)
         << "\n  stdout: " << Visible(result.out) << "\n  stderr: " << Visible(result.err);
}

}  // namespace coordentry::test_support
