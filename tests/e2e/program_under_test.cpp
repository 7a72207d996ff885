#include "program_under_test.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "support/run_target.h"

namespace coordentry::e2e {
namespace {

constexpr rlim_t kGiB = rlim_t{1} << 30;

const PlatformExpectations kLinux = {
    .moduleName = "coordentry",
    .brokenPipeWriteCode = 32,   // EPIPE
    .deviceFullWriteCode = 28,   // ENOSPC
    .fileTooLargeWriteCode = 27,  // EFBIG
    .tableDenyingAddressSpace = kGiB,
    .closedDescriptorIsMissingStream = true,
    .blockedReadIsVisible = true,
    .terminalShowsTextAsWritten = true,
};

// The 32-bit Windows build. The table never fits a 32-bit process's 2 GiB of
// user address space beside the program, so it needs no limit.
const PlatformExpectations kWindows = {
    .moduleName = "coordentry.exe",
    .brokenPipeWriteCode = 232,  // ERROR_NO_DATA: the pipe is being closed
    .deviceFullWriteCode = 112,  // ERROR_DISK_FULL
    .fileTooLargeWriteCode = std::nullopt,  // Windows has no such limit
    .tableDenyingAddressSpace = std::nullopt,
    .closedDescriptorIsMissingStream = true,
    .blockedReadIsVisible = true,
    .terminalShowsTextAsWritten = true,
};

// The same build run under wine, as this suite runs it: wine reports a Unix
// pipe without a reader as ERROR_PIPE_NOT_CONNECTED, reads its input through
// its own server, where a waiting read cannot be seen, gives a process a
// standard handle of its own for a closed descriptor, and shows a console on
// a terminal by redrawing its screen buffer.
PlatformExpectations WindowsUnderWine() {
  PlatformExpectations wine = kWindows;
  wine.brokenPipeWriteCode = 233;
  wine.closedDescriptorIsMissingStream = false;
  wine.blockedReadIsVisible = false;
  wine.terminalShowsTextAsWritten = false;
  return wine;
}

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
  static const PlatformExpectations chosen =
      !TargetIsWindows() ? kLinux : RunsUnderWine() ? WindowsUnderWine() : kWindows;
  return chosen;
}

bool ProgramIsSanitized() {
  const char* sanitized = std::getenv("COORDENTRY_SANITIZED");
  return sanitized != nullptr && *sanitized != '\0' && std::string_view(sanitized) != "0";
}

}  // namespace coordentry::e2e
