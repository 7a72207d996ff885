#include "program_under_test.h"

#include <cstdlib>
#include <sstream>
#include <string_view>

namespace coordentry::e2e {
namespace {

constexpr rlim_t kGiB = rlim_t{1} << 30;

const PlatformExpectations kLinux = {
    "coordentry",
    32,  // EPIPE
    28,  // ENOSPC
    kGiB,
};

// The 32-bit Windows build, run under wine. These codes are Windows' own for
// the two failures; they are confirmed by the first run of this suite against
// that build. The table never fits a 32-bit process's 2 GiB of user address
// space beside the program, so no limit is needed there.
const PlatformExpectations kWindows = {
    "coordentry.exe",
    232,  // ERROR_NO_DATA: the pipe is being closed
    112,  // ERROR_DISK_FULL, as wine reports ENOSPC
    std::nullopt,
};

Command Split(std::string_view line) {
  Command words;
  std::istringstream stream{std::string(line)};
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

}  // namespace

const Command& ProgramCommand() {
  static const Command command = [] {
    const char* given = std::getenv("COORDENTRY_PROGRAM");
    if (given != nullptr && *given != '\0') return Split(given);
    return Command{COORDENTRY_BUILT_PROGRAM};
  }();
  return command;
}

bool TargetIsWindows() {
  const char* target = std::getenv("COORDENTRY_TARGET");
  return target != nullptr && std::string_view(target) == "windows";
}

const PlatformExpectations& Platform() { return TargetIsWindows() ? kWindows : kLinux; }

bool ProgramIsSanitized() {
  const char* sanitized = std::getenv("COORDENTRY_SANITIZED");
  return sanitized != nullptr && *sanitized != '\0' && std::string_view(sanitized) != "0";
}

}  // namespace coordentry::e2e
