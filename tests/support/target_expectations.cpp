#include "support/target_expectations.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/syscall.h>

namespace coordentry::test_support {
namespace {

constexpr rlim_t kGiB = rlim_t{1} << 30;

// The rows are made when the table is first asked for, which may be during
// another file's start-up: no row is a global of its own.

// What the processors without a trap for an integer division by zero and
// without floating-point traps (or whose traps the program leaves masked)
// meet in place of those faults: a default result.
std::vector<std::string_view> NoArithmeticTraps() {
  return {"integer-divide", "double-divide", "extended-divide", "extended-invalid"};
}
// The same where an integer division by zero does trap (or its runtime's
// divide helper raises the fault).
std::vector<std::string_view> NoFloatingPointTraps() {
  return {"double-divide", "extended-divide", "extended-invalid"};
}

// Given by the script that runs a port's suites, from its toolchain file's triple: the build of
// the suites, for the build machine, cannot know the processor of the program they run.
std::string BinutilsPrefix() {
  const char* prefix = std::getenv("COORDENTRY_BINUTILS_PREFIX");
  return prefix == nullptr ? "" : prefix;
}

PlatformExpectations Linux() {
  return {
      .target = "linux",
      .processors = {"x86_64", "AMD64", "amd64"},
      .moduleName = "coordentry",
      .brokenPipeWriteCode = 32,    // EPIPE
      .deviceFullWriteCode = 28,    // ENOSPC
      .fileTooLargeWriteCode = 27,  // EFBIG
      .tableDenyingAddressSpace = kGiB,
      .closedDescriptorIsMissingStream = true,
      .blockedReadIsVisible = true,
      .readSystemCall = SYS_read,
      .terminalShowsTextAsWritten = true,
      .x87Arithmetic = true,
      .binutilsPrefix = BinutilsPrefix(),
      .trapSignal = SIGILL,  // ud2
      .untrappedFaults = {},
      .stackLimitOnTheEmulator = "",
      .addressSpaceLimitOnTheEmulator = "",
  };
}

// The 32-bit x86 build on an x86-64 kernel, which shows its system calls by
// the numbers of the i386 table.
PlatformExpectations LinuxI686() {
  PlatformExpectations row = Linux();
  row.target = "linux-i686";
  row.processors = {"i686", "i586", "i486", "i386", "x86"};
  row.readSystemCall = 3;
  return row;
}

// A build for another processor under qemu's user-mode emulation: the
// program sees its own executable in /proc, and its reads and writes are the
// emulator's own system calls, so its arithmetic (the software one) and its
// traps differ from a native run, and `stackLimit` says why the stack
// limit reaches qemu, where it does.
PlatformExpectations Emulated(std::string_view target, std::vector<std::string_view> processors,
                              int trapSignal, std::vector<std::string_view> untrapped,
                              std::string_view stackLimit = "") {
  PlatformExpectations row = Linux();
  row.target = target;
  row.processors = std::move(processors);
  row.x87Arithmetic = false;
  row.trapSignal = trapSignal;
  row.untrappedFaults = std::move(untrapped);
  row.stackLimitOnTheEmulator = stackLimit;
  return row;
}

// qemu's own code runs on the program's stack, and a small limit ends it
// before the program meets the limit.
constexpr std::string_view kStackOnTheEmulator =
    "a small stack limit ends qemu's own code before the program's";

// qemu-arm reserves the 32-bit program's whole address space up front: under
// a limit it cannot start, and without one the table fits.
PlatformExpectations LinuxArmhf() {
  // The runtime's divide helper raises SIGFPE; the compiler's trap is udf.
  PlatformExpectations row = Emulated("linux-armhf", {"armv7l", "armv8l", "armv7", "armhf", "arm"},
                                      SIGILL, NoFloatingPointTraps());
  row.addressSpaceLimitOnTheEmulator =
      "qemu-arm reserves the whole 32-bit address space: it cannot start under a limit, "
      "and without one the table fits";
  return row;
}

// The 32-bit Windows build. The table never fits a 32-bit process's 2 GiB of
// user address space beside the program, so it needs no limit.
PlatformExpectations Windows() {
  return {
      .target = "windows",
      .processors = {},
      .moduleName = "coordentry.exe",
      .brokenPipeWriteCode = 232,             // ERROR_NO_DATA: the pipe is being closed
      .deviceFullWriteCode = 112,             // ERROR_DISK_FULL
      .fileTooLargeWriteCode = std::nullopt,  // Windows has no such limit
      .tableDenyingAddressSpace = std::nullopt,
      .closedDescriptorIsMissingStream = true,
      .blockedReadIsVisible = true,
      .readSystemCall = SYS_read,  // wine's, when it can be seen at all
      .terminalShowsTextAsWritten = true,
      .x87Arithmetic = true,
      .binutilsPrefix = BinutilsPrefix(),
      .trapSignal = 0,
      .untrappedFaults = {},
      .stackLimitOnTheEmulator = "",
      .addressSpaceLimitOnTheEmulator = "",
  };
}

const std::vector<PlatformExpectations>& Table() {
  static const std::vector<PlatformExpectations> table = {
      Linux(),
      LinuxI686(),
      Emulated("linux-aarch64", {"aarch64", "arm64"}, SIGTRAP, NoArithmeticTraps()),  // brk
      Emulated("linux-riscv64", {"riscv64"}, SIGTRAP, NoArithmeticTraps(),            // ebreak
               kStackOnTheEmulator),
      // The compiler's trap on a condition is a compare-and-trap, SIGFPE.
      Emulated("linux-s390x", {"s390x"}, SIGFPE, NoFloatingPointTraps(), kStackOnTheEmulator),
      LinuxArmhf(),
      Emulated("linux-ppc64el", {"ppc64le"}, SIGTRAP, NoArithmeticTraps(),  // trap
               kStackOnTheEmulator),
      Windows(),
  };
  return table;
}

const PlatformExpectations& Find(std::string_view what,
                                 bool (*matches)(const PlatformExpectations&, std::string_view)) {
  for (const PlatformExpectations& row : Table()) {
    if (matches(row, what)) return row;
  }
  throw std::invalid_argument("no expectations for the target " + std::string(what));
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

// wine reports a Unix pipe without a reader as ERROR_PIPE_NOT_CONNECTED,
// reads its input through its own server, where a waiting read cannot be
// seen, gives a process a standard handle of its own for a closed
// descriptor, and shows a console on a terminal by redrawing its screen
// buffer.
PlatformExpectations UnderWine(PlatformExpectations windows) {
  windows.brokenPipeWriteCode = 233;
  windows.closedDescriptorIsMissingStream = false;
  windows.blockedReadIsVisible = false;
  windows.terminalShowsTextAsWritten = false;
  return windows;
}

}  // namespace coordentry::test_support
