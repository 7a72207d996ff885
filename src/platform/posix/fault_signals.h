// POSIX: the traps of processor faults, over a table of the signal calls
// they make, so that a test can stand in for the system and make any of them
// fail.
//
// A failure in setting them up leaves what it touched as it was: a signal
// whose handler cannot be put in place keeps its action (the default one,
// unless a parent chose another) and the run goes on; without the stack of
// their own the handler runs on the thread's, where a stack overflow ends the
// process as by default. A fault inside the handler, before its sink has left
// the handler's stack, ends the process by the signal's default action, and
// so does a failure of a call the handler makes; where even that cannot be
// had, abort ends it, with a core as the default action would.
#pragma once

#include <csignal>

#include "platform/platform.h"

namespace coordentry::platform {

// sigaction(2), sigprocmask(2), sigaltstack(2) and raise(3), each 0 or -1 as
// the system answers; abort(3), which does not return.
struct SignalCalls {
  int (*SetAction)(int signal, const struct sigaction* action, struct sigaction* before);
  int (*SetMask)(int how, const sigset_t* signals, sigset_t* before);
  int (*SetAlternateStack)(const stack_t* stack, stack_t* before);
  int (*Raise)(int signal);
  void (*Abort)();
};

// The system's own calls.
extern const SignalCalls kSystemSignalCalls;

// The signals of processor faults.
inline constexpr int kTrapSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP};

// Puts the handler in place for each of kTrapSignals, unblocked and on a
// stack of its own, and makes a write to a closed pipe or past the file size
// limit fail rather than end the process, keeping what each had before.
// Installed twice, the first actions are the ones kept.
void InstallTraps(const SignalCalls& calls, ProcessorFaultSink sink);

// Puts back what InstallTraps replaced, as far as it did.
void RemoveTraps();

// The handler, as the kernel calls it.
void OnFaultSignal(int signal, siginfo_t* info, void* context);

}  // namespace coordentry::platform
