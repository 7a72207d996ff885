// Linux: who sent a fault signal, by its siginfo's signal code: the kernel,
// for a fault the processor met; the program itself, as the runtime does for
// a fault that the processor does not trap (the divide helper of 32-bit ARM
// raises SIGFPE); or another process.
#pragma once

#include <csignal>
#include <sys/types.h>

namespace coordentry::platform {

enum class SignalSource { kProcessor, kProgram, kAnotherProcess };

// Only the kernel's word counts. A code above 0 is its own, which no process
// may give a signal it sends. kill (SI_USER) and tgkill (SI_TKILL) carry the
// sender's pid as the kernel fills it in: another process cannot send them
// with this one's pid. Any other code (sigqueue's SI_QUEUE among them) comes
// with a record that the sender wrote, whatever pid it names: another
// process's.
inline SignalSource SourceOf(const siginfo_t& info, pid_t self) {
  if (info.si_code > 0) return SignalSource::kProcessor;
  const bool vouched = info.si_code == SI_USER || info.si_code == SI_TKILL;
  return vouched && info.si_pid == self ? SignalSource::kProgram : SignalSource::kAnotherProcess;
}

}  // namespace coordentry::platform
