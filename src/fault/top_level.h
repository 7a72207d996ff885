// Portable: start-up and the top-level fault handler.
#pragma once

namespace coordentry {

// Puts the floating-point environment and the fault traps in place; runs
// before the dialogue's first statement.
void StartUp();

// Runs `dialogue` with every fault that leaves it reported: exit code 0 when
// it returns, 1 after a report. Does not return.
[[noreturn]] void RunUnderTopLevelFaultHandler(void (*dialogue)());

}  // namespace coordentry
