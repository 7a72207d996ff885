#include "support/target_expectations.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/syscall.h>

namespace coordentry::test_support {
namespace {

constexpr rlim_t kGiB = rlim_t{1} << 30;

// Given by the script that runs a port's suites, from its toolchain file's triple: the build of
// the suites, for the build machine, cannot know the processor of the program they run.
std::string BinutilsPrefix() {
  const char* prefix = std::getenv("COORDENTRY_BINUTILS_PREFIX");
  return prefix == nullptr ? "" : prefix;
}

// What a processor folder's manifest says of one of its targets.
struct LinuxTarget {
  std::string_view target;
  std::vector<std::string_view> processors;
  int trapSignal;
  std::vector<std::string_view> untrappedFaults;
  bool x87Arithmetic;
  long readSystemCall;
  std::string_view stackLimitOnTheEmulator;
  std::string_view addressSpaceLimitOnTheEmulator;
  int integerDivideSignalOnTheEmulator;
};

// A Linux target: what the kernel and its C library fix, and what the
// manifest says. Under qemu's user-mode emulation the program sees its own
// executable in /proc, and its reads and writes are the emulator's own system
// calls.
PlatformExpectations LinuxRow(LinuxTarget row) {
  return {
      .target = row.target,
      .processors = std::move(row.processors),
      .moduleName = "coordentry",
      .brokenPipeWriteCode = 32,    // EPIPE
      .deviceFullWriteCode = 28,    // ENOSPC
      .fileTooLargeWriteCode = 27,  // EFBIG
      .tableDenyingAddressSpace = kGiB,
      .closedDescriptorIsMissingStream = true,
      .blockedReadIsVisible = true,
      .readSystemCall = row.readSystemCall,
      .terminalShowsTextAsWritten = true,
      .x87Arithmetic = row.x87Arithmetic,
      .binutilsPrefix = BinutilsPrefix(),
      .trapSignal = row.trapSignal,
      .untrappedFaults = std::move(row.untrappedFaults),
      .stackLimitOnTheEmulator = row.stackLimitOnTheEmulator,
      .addressSpaceLimitOnTheEmulator = row.addressSpaceLimitOnTheEmulator,
      .integerDivideSignalOnTheEmulator = row.integerDivideSignalOnTheEmulator,
  };
}

// The rows are made when the table is first asked for, which may be during
// another file's start-up: no row is a global of its own.
const std::vector<PlatformExpectations>& Table() {
  static const std::vector<PlatformExpectations> table = {
#include "support/linux_targets.inc"
      // The 32-bit Windows build. The table never fits a 32-bit process's 2 GiB of user address
      // space beside the program, so it needs no limit.
      {
          .target = "windows",
          .processors = {},
          .moduleName = "coordentry.exe",
          .brokenPipeWriteCode = 232,             // ERROR_NO_DATA: the pipe is being closed
          .deviceFullWriteCode = 112,             // ERROR_DISK_FULL
          .fileTooLargeWriteCode = std::nullopt,  // Windows has no such limit
          .tableDenyingAddressSpace = std::nullopt,
          .closedDescriptorIsMissingStream = true,
          .blockedReadIsVisible = true,
          .readSystemCall = SYS_read,
          .terminalShowsTextAsWritten = true,
          .x87Arithmetic = true,
          .binutilsPrefix = BinutilsPrefix(),
          .trapSignal = 0,  // Windows hands a debugger the exception
          .untrappedFaults = {},
          .stackLimitOnTheEmulator = "",
          .addressSpaceLimitOnTheEmulator = "",
          .integerDivideSignalOnTheEmulator = 0,  // an exception, no signal
      },
      // The same build under wine, which reports a Unix pipe without a reader as
      // ERROR_PIPE_NOT_CONNECTED, reads its input through its own server, where a waiting read
      // cannot be seen, gives a process a standard handle of its own for a closed descriptor,
      // and shows a console on a terminal by redrawing its screen buffer.
      {
          .target = "windows-wine",
          .processors = {},
          .moduleName = "coordentry.exe",
          .brokenPipeWriteCode = 233,
          .deviceFullWriteCode = 112,
          .fileTooLargeWriteCode = std::nullopt,
          .tableDenyingAddressSpace = std::nullopt,
          .closedDescriptorIsMissingStream = false,
          .blockedReadIsVisible = false,
          .readSystemCall = SYS_read,  // wine's, when it can be seen at all
          .terminalShowsTextAsWritten = false,
          .x87Arithmetic = true,
          .binutilsPrefix = BinutilsPrefix(),
          .trapSignal = 0,
          .untrappedFaults = {},
          .stackLimitOnTheEmulator = "",
          .addressSpaceLimitOnTheEmulator = "",
          .integerDivideSignalOnTheEmulator = 0,  // an exception, no signal
      },
  };
  return table;
}

// The one row that claims `what`; none, or two, is a failure of the suite's set-up.
const PlatformExpectations& Find(std::string_view what,
                                 bool (*matches)(const PlatformExpectations&, std::string_view)) {
  const PlatformExpectations* found = nullptr;
  for (const PlatformExpectations& row : Table()) {
    if (!matches(row, what)) continue;
    if (found != nullptr) {
      throw std::logic_error(std::string(what) + " is claimed by the targets " +
                             std::string(found->target) + " and " + std::string(row.target));
    }
    found = &row;
  }
  if (found == nullptr) {
    throw std::invalid_argument("no expectations for the target " + std::string(what));
  }
  return *found;
}

}  // namespace

const PlatformExpectations& ExpectationsOf(std::string_view target) {
  return Find(target, [](const PlatformExpectations& row, std::string_view name) {
    return row.target == name;
  });
}

const PlatformExpectations& ExpectationsOfProcessor(std::string_view processor) {
  return Find(processor, [](const PlatformExpectations& row, std::string_view name) {
    return std::ranges::find(row.processors, name) != row.processors.end();
  });
}

}  // namespace coordentry::test_support
