// Which program the suite runs, and what differs between the platforms it is
// built for.
#pragma once

#include "support/process_runner.h"
#include "support/target_expectations.h"

namespace coordentry::e2e {

using test_support::PlatformExpectations;

// COORDENTRY_PROGRAM split on spaces when set, else the program built beside
// this suite.
const test_support::Command& ProgramCommand();

// The row of COORDENTRY_TARGET (support/run_target.h), as wine runs it
// where it does, with the arithmetic this suite's program was built with.
const PlatformExpectations& Platform();

// True when the program runs under AddressSanitizer, whose shadow memory needs
// more address space than any limit the table case can set.
bool ProgramIsSanitized();

}  // namespace coordentry::e2e
