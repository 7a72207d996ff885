#include "program_under_test.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <sys/syscall.h>

#include "support/run_target.h"

namespace coordentry::e2e {

using namespace test_support;

namespace {

constexpr rlim_t kGiB = rlim_t{1} << 30;

// The program built beside this suite computes with the x87 where the
// suite's processor has one, unless it was built with the software
// arithmetic.
#if (defined(__i386__) || defined(__x86_64__)) && !COORDENTRY_BUILT_PROGRAM_SOFT
constexpr bool kBuiltWithTheX87 = true;
#else
constexpr bool kBuiltWithTheX87 = false;
#endif

const PlatformExpectations kLinux = {
    .moduleName = "coordentry",
    .brokenPipeWriteCode = 32,   // EPIPE
    .deviceFullWriteCode = 28,   // ENOSPC
    .fileTooLargeWriteCode = 27,  // EFBIG
    .tableDenyingAddressSpace = kGiB,
    .closedDescriptorIsMissingStream = true,
    .blockedReadIsVisible = true,
    .readSystemCall = SYS_read,
    .terminalShowsTextAsWritten = true,
    .x87Arithmetic = kBuiltWithTheX87,
    .binutilsPrefix = "",
};

// The 32-bit x86 build on an x86-64 kernel, which shows its system calls by
// the numbers of the i386 table.
PlatformExpectations LinuxI686() {
  PlatformExpectations i686 = kLinux;
  i686.readSystemCall = 3;
  i686.x87Arithmetic = true;
  return i686;
}

// The 64-bit ARM build under qemu's user-mode emulation: the program sees
// its own executable in /proc, and its reads and writes are the emulator's
// own system calls, so only its arithmetic differs from a native run.
PlatformExpectations LinuxAarch64() {
  PlatformExpectations aarch64 = kLinux;
  aarch64.x87Arithmetic = false;
  aarch64.binutilsPrefix = "aarch64-linux-gnu-";
  return aarch64;
}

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
    .readSystemCall = SYS_read,  // wine's, when it can be seen at all
    .terminalShowsTextAsWritten = true,
    .x87Arithmetic = true,
    .binutilsPrefix = "",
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
  static const PlatformExpectations chosen = [] {
    const std::string_view target = Target();
    if (target == "linux") return kLinux;
    if (target == "linux-i686") return LinuxI686();
    if (target == "linux-aarch64") return LinuxAarch64();
    if (target == "windows") return RunsUnderWine() ? WindowsUnderWine() : kWindows;
    throw std::invalid_argument("COORDENTRY_TARGET names no known platform: " +
                                std::string(target));
  }();
  return chosen;
}

bool ProgramIsSanitized() {
  const char* sanitized = std::getenv("COORDENTRY_SANITIZED");
  return sanitized != nullptr && *sanitized != '\0' && std::string_view(sanitized) != "0";
}

}  // namespace coordentry::e2e
