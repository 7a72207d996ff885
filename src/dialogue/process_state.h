// Portable: the program's state as a new process has it, for a harness that
// runs the program many times in one process (the unit tests, the fuzz
// targets). Each layer resets its own globals beside their definitions; this
// calls them all.
#pragma once

namespace coordentry {

// The streams, IoStatus, the records (the table released) and the fault
// slots. The platform table in force is the caller's to choose.
void ResetProcessState();

}  // namespace coordentry
