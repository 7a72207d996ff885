// Which program the suite runs, and what differs between the platforms it is
// built for.
#pragma once

#include <optional>
#include <string>
#include <sys/resource.h>

#include "support/process_runner.h"

namespace coordentry::e2e {

struct PlatformExpectations {
  std::string moduleName;         // the executable's file name in the report
  int brokenPipeWriteCode;        // a write to a pipe whose reader has gone
  int deviceFullWriteCode;        // a write to /dev/full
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
  // What names binutils' programs for the program's processor: objdump and
  // nm of the build machine read x86 files, Linux's and Windows' alike.
  std::string binutilsPrefix;
};

// COORDENTRY_PROGRAM split on spaces when set, else the program built beside
// this suite.
const test_support::Command& ProgramCommand();

// By COORDENTRY_TARGET (support/run_target.h), and whether wine runs it.
const PlatformExpectations& Platform();

// True when the program runs under AddressSanitizer, whose shadow memory needs
// more address space than any limit the table case can set.
bool ProgramIsSanitized();

}  // namespace coordentry::e2e
