// Portable: the fault report and the process end.
#pragma once

#include <cstddef>

#include "fault/fault_kinds.h"

namespace coordentry {

inline constexpr std::size_t kReportCapacity = 1024;

// Fills `buffer` with the report text: "Exception <kind> in module <name> at
// <offset>." CR LF, then the message with its terminator and CR LF. Writes
// at most capacity - 1 characters and a zero; returns the characters before
// the zero.
std::size_t FormatFaultMessage(const Exception& fault, const void* address, char* buffer,
                               std::size_t capacity);

// Hands pending output over, checks the I/O status once more (a code still
// pending is raised and reported in place of `fault`), writes the report to
// standard error and ends the process with exit code 1.
[[noreturn]] void ReportFault(const Exception& fault, const void* address);

// Whether the fault that ended the last ReportFault arose in its I/O check:
// the one fault that is reported in place of the one under way.
bool ReportCheckWasUnderWay();

// After a fault that ended ReportFault otherwise: ends the process with exit
// code 1 at once, with what the report can still write (the pending output
// when its drain was not tried, the text when it was complete and not yet
// being written). Nothing that was under way when the fault came is tried
// again.
[[noreturn]] void AbandonReport();

// The process end's drain after the dialogue's last statement: hands the
// pending output over and checks the I/O status, so that a failure raises
// EInOutError with the platform's code, to be reported like any other.
void DrainAtTheNormalEnd();

// Drains standard output once more and ends the process with `exitCode`.
[[noreturn]] void EndProcess(int exitCode);

}  // namespace coordentry
