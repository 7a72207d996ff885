#include "program_under_test.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "support/run_target.h"

namespace coordentry::e2e {

using namespace test_support;

namespace {

// The program built beside this suite computes with the x87 where the
// suite's processor has one, unless it was built with the software
// arithmetic.
#if (defined(__i386__) || defined(__x86_64__)) && !COORDENTRY_BUILT_PROGRAM_SOFT
constexpr bool kBuiltWithTheX87 = true;
#else
constexpr bool kBuiltWithTheX87 = false;
#endif

bool RunsUnderWine() {
  const std::string launcher = std::filesystem::path(ProgramCommand().front()).filename().string();
  return launcher.starts_with("wine");
}

}  // namespace

const Command& ProgramCommand() {
  static const Command command = CommandFrom("COORDENTRY_PROGRAM", COORDENTRY_BUILT_PROGRAM);
  return command;
}

const PlatformExpectations& Platform() {
  static const PlatformExpectations chosen = [] {
    PlatformExpectations row =
        ExpectationsOf(TargetIsWindows() && RunsUnderWine() ? "windows-wine" : Target());
    if (row.target == "linux") row.x87Arithmetic = kBuiltWithTheX87;
    return row;
  }();
  return chosen;
}

bool ProgramIsSanitized() {
  const char* sanitized = std::getenv("COORDENTRY_SANITIZED");
  return sanitized != nullptr && *sanitized != '\0' && std::string_view(sanitized) != "0";
}

}  // namespace coordentry::e2e
