// POSIX: the traps of processor faults: the signals the processor's faults
// arrive as, unblocked and caught on a stack of their own, each with the
// action and the blocking it had before kept so that they can be put back.
// What a signal means is asked of the kernel's folder (kernel.h).
#include <csignal>
#include <iterator>

#include "platform/native.h"
#include "platform/posix/kernel.h"

namespace coordentry::platform {
namespace {

// The signals of processor faults, then those that must not end the process:
// a write to a pipe whose reader has gone fails with EPIPE, and one past the
// file size limit with EFBIG; each is reported like any failed write.
constexpr int kTrapSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

struct KeptActions {
  bool kept = false;
  struct sigaction traps[std::size(kTrapSignals)];
  struct sigaction ignored[std::size(kIgnoredSignals)];
  sigset_t mask;  // the signals blocked before
};

ProcessorFaultSink gSink;
KeptActions gKept;
// The handler runs here, so that a stack overflow can still be reported.
alignas(64) unsigned char gSignalStack[64 * 1024];

void OnFaultSignal(int signal, siginfo_t* info, void* context) {
  const FaultSignal fault{signal, *info, *static_cast<const ucontext_t*>(context)};
  if (kernel::SentByAProcess(fault)) {
    // No fault of the program's: the signal does what it does by default.
    std::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  if (kernel::DebuggerAttached()) {
    // Hand the fault back: with the default action in place, the faulting
    // instruction runs again and the debugger sees the signal; where nothing
    // would meet it again, the signal is raised anew.
    std::signal(signal, SIG_DFL);
    if (!kernel::MeetsTheFaultAgain(fault)) raise(signal);
    return;
  }
  gSink(kernel::TranslateFault(fault));
}

}  // namespace

void native::InstallFaultTraps(ProcessorFaultSink sink) {
  gSink = sink;
  stack_t alternate{};
  alternate.ss_sp = gSignalStack;
  alternate.ss_size = sizeof gSignalStack;
  sigaltstack(&alternate, nullptr);

  struct sigaction trap {};
  trap.sa_sigaction = OnFaultSignal;
  // SA_NODEFER: the handler leaves by a jump, never by returning, so the
  // signal must not stay blocked behind it.
  trap.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&trap.sa_mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);

  // Installed twice, the first actions are the ones to keep.
  struct sigaction scratch;
  for (std::size_t i = 0; i < std::size(kTrapSignals); ++i) {
    sigaction(kTrapSignals[i], &trap, gKept.kept ? &scratch : &gKept.traps[i]);
  }
  for (std::size_t i = 0; i < std::size(kIgnoredSignals); ++i) {
    sigaction(kIgnoredSignals[i], &ignore, gKept.kept ? &scratch : &gKept.ignored[i]);
  }
  // A parent may have left them blocked, and the kernel ends a process whose
  // processor fault meets a blocked signal at once.
  sigset_t traps;
  sigemptyset(&traps);
  for (int signal : kTrapSignals) sigaddset(&traps, signal);
  sigprocmask(SIG_UNBLOCK, &traps, gKept.kept ? nullptr : &gKept.mask);
  gKept.kept = true;
}

void native::RemoveFaultTraps() {
  if (!gKept.kept) return;
  for (std::size_t i = 0; i < std::size(kTrapSignals); ++i) {
    sigaction(kTrapSignals[i], &gKept.traps[i], nullptr);
  }
  for (std::size_t i = 0; i < std::size(kIgnoredSignals); ++i) {
    sigaction(kIgnoredSignals[i], &gKept.ignored[i], nullptr);
  }
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal : kTrapSignals) {
    if (sigismember(&gKept.mask, signal) == 1) sigaddset(&blocked, signal);
  }
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  gKept.kept = false;
}

}  // namespace coordentry::platform
