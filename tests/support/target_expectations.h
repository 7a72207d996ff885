// What each target the suites run against differs in, one row a target:
// the end-to-end suite, the processor-fault test and the unit tests all read
// it. A Linux target's row is made from its processor folder's manifest
// (src/platform/linux/<processor>/processor.cmake); Windows and Windows under
// wine have a row each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace coordentry::test_support {

struct PlatformExpectations {
  std::string_view target;  // the target's name, as COORDENTRY_TARGET gives it
  // The CMAKE_SYSTEM_PROCESSOR values of the builds for it, by which the unit tests, built for
  // the processor they run on, find their row: the build knows its processor but not its
  // target, and one folder may serve two targets (x86's serves x86-64 and i686).
  std::vector<std::string_view> processors;
  std::string moduleName;   // the executable's file name in the report
  int brokenPipeWriteCode;  // a write to a pipe whose reader has gone
  int deviceFullWriteCode;  // a write to /dev/full
  // A write past the file size limit (RLIMIT_FSIZE) of the program's
  // process; none where the limit does not reach the program's writes.
  std::optional<int> fileTooLargeWriteCode;
  // The limit under which the program cannot get the 2 GiB triangle table;
  // none when it can never get it.
  std::optional<rlim_t> tableDenyingAddressSpace;
  // Whether a closed descriptor 0 or 1 reaches the program as a missing
  // standard input or output.
  bool closedDescriptorIsMissingStream;
  // Whether a read of standard input that waits can be seen in /proc (not
  // under wine, which reads through its own server).
  bool blockedReadIsVisible;
  // The number by which /proc shows that read (the program's own system call
  // table's).
  long readSystemCall;
  // Whether a terminal receives the program's text as written, or a console
  // that redraws it (cursor and erase sequences, trailing blanks dropped).
  bool terminalShowsTextAsWritten;
  // Whether the x87 computes the reals, and so traps an overflow at the
  // instruction that overflowed; the software arithmetic finds it instead.
  bool x87Arithmetic;
  // What names binutils' programs for the program's processor, as
  // COORDENTRY_BINUTILS_PREFIX gives it ("aarch64-linux-gnu-"; tools/run-port-tests.sh sets it
  // from the toolchain file); none, the build machine's, which read x86 files, Linux's and
  // Windows' alike.
  std::string binutilsPrefix;
  // The signal of the compiler's trap instruction, by which a fault is handed
  // to a debugger (none on Windows, which hands it the exception).
  int trapSignal;
  // The faults of the fault-provoking program that the processor does not
  // trap: the run goes on with the operation's default result.
  std::vector<std::string_view> untrappedFaults;
  // Why a limit of the program's process, of its stack or its address
  // space, reaches the emulator that runs it rather than the program; empty
  // where it reaches the program.
  std::string_view stackLimitOnTheEmulator;
  std::string_view addressSpaceLimitOnTheEmulator;
  // The signal by which an integer division by zero reaches a tracer of the program as the
  // test command runs it: the kernel's SIGFPE, unless its emulator differs (qemu delivers MIPS's
  // divide check, a trap instruction, as SIGTRAP); none on Windows.
  int integerDivideSignalOnTheEmulator;
};

// The row of COORDENTRY_TARGET's target (support/run_target.h), "windows-wine" for the Windows
// build under wine; a target without a row, or a name that two rows claim, is a failure of the
// suite's set-up, thrown as one.
const PlatformExpectations& ExpectationsOf(std::string_view target);

// The row of the target whose builds have this CMAKE_SYSTEM_PROCESSOR, for
// a suite built for the processor it runs on.
const PlatformExpectations& ExpectationsOfProcessor(std::string_view processor);

}  // namespace coordentry::test_support
