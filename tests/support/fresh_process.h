// Puts the program's global state back as a new process has it, on the
// scripted operating system: for each unit test and each fuzz run.
#pragma once

// The state a test looks at afterwards.
#include "console/input.h"
#include "console/io_status.h"
#include "console/output.h"
#include "dialogue/process_state.h"
#include "dialogue/records.h"
#include "support/scripted.h"

namespace coordentry::test_support {

inline platform::Script& FreshProcess() {
  platform::Script& script = platform::UseScript();
  ResetProcessState();
  return script;
}

}  // namespace coordentry::test_support
