// Linux: who sent a fault signal, by its siginfo's signal code: the kernel,
// for a fault the processor met; the program itself, as the runtime does for
// a fault that the processor does not trap (the divide helper of 32-bit ARM
// raises SIGFPE); or another process.
#pragma once

#include <csignal>
#include <sys/types.h>

namespace coordentry::platform {

enum class SignalSource { kProcessor, kProgram, kAnotherProcess };

// A code above 0 is the kernel's; at or below it (kill, tgkill, sigqueue)
// the siginfo names the sending process.
inline SignalSource SourceOf(const siginfo_t& info, pid_t self) {
  if (info.si_code > 0) return SignalSource::kProcessor;
  return info.si_pid == self ? SignalSource::kProgram : SignalSource::kAnotherProcess;
}

}  // namespace coordentry::platform
