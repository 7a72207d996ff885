// POSIX: the traps of processor faults: the signals the processor's faults
// arrive as, unblocked and caught on a stack of their own, each with the
// action and the blocking it had before kept so that they can be put back.
// What a signal means is asked of the kernel's folder (kernel.h).
#include "platform/posix/fault_signals.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "platform/native.h"
#include "platform/posix/kernel.h"

namespace coordentry::platform {
namespace {

// Those that must not end the process: a write to a pipe whose reader has
// gone fails with EPIPE, and one past the file size limit with EFBIG; each
// is reported like any failed write.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// What a signal had before, once its own action is in place.
struct KeptAction {
  bool kept = false;
  struct sigaction before;
};

struct KeptState {
  KeptAction traps[std::size(kTrapSignals)];
  KeptAction ignored[std::size(kIgnoredSignals)];
  bool maskKept = false;
  sigset_t mask;  // the signals blocked before
};

void AbortProcess() { std::abort(); }

const SignalCalls* gCalls = &kSystemSignalCalls;
ProcessorFaultSink gSink;
KeptState gKept;
// Set while the handler itself runs: a signal then is a fault of its own.
volatile sig_atomic_t gHandling = 0;
// The handler runs here, so that a stack overflow can still be reported.
alignas(64) unsigned char gSignalStack[64 * 1024];

bool OnTheHandlersStack(std::uintptr_t stackPointer) {
  return stackPointer - reinterpret_cast<std::uintptr_t>(gSignalStack) < sizeof gSignalStack;
}

bool PutDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  return gCalls->SetAction(signal, &action, nullptr) == 0;
}

// Ends the process as the signal does by default: all the trap signals end
// it with a core. Should that action not be had, or the signal not end it,
// abort's ends it alike.
[[noreturn]] void EndByDefaultAction(int signal) {
  if (PutDefaultAction(signal)) (void)gCalls->Raise(signal);
  gCalls->Abort();
  __builtin_unreachable();
}

// Puts `action` in place for `signal`, keeping the one before when none is
// kept yet. Refused, the signal keeps the action it has.
void Install(int signal, const struct sigaction& action, KeptAction& kept) {
  struct sigaction before {};
  if (gCalls->SetAction(signal, &action, &before) != 0) return;
  if (!kept.kept) {
    kept.before = before;
    kept.kept = true;
  }
}

// Puts back what `kept` holds; a refusal leaves the trap, and the kept
// action, in place.
void PutBack(int signal, KeptAction& kept) {
  if (kept.kept && gCalls->SetAction(signal, &kept.before, nullptr) == 0) kept.kept = false;
}

}  // namespace

const SignalCalls kSystemSignalCalls = {::sigaction, ::sigprocmask, ::sigaltstack, std::raise,
                                        AbortProcess};

void OnFaultSignal(int signal, siginfo_t* info, void* context) {
  const FaultSignal fault{signal, *info, *static_cast<const ucontext_t*>(context)};
  // A fault of this handler, or of the sink before it has jumped off the
  // handler's stack: reporting it could meet it again, without end.
  if (gHandling != 0 || OnTheHandlersStack(kernel::InterruptedStackPointer(fault))) {
    EndByDefaultAction(signal);
  }
  gHandling = 1;
  // No fault of the program's: the signal does what it does by default.
  if (kernel::SentByAProcess(fault)) EndByDefaultAction(signal);
  if (kernel::DebuggerAttached()) {
    // Hand the fault back: with the default action in place, the faulting
    // instruction runs again and the debugger sees the signal; where nothing
    // would meet it again, the signal is raised anew.
    if (!PutDefaultAction(signal)) gCalls->Abort();
    const bool again = kernel::MeetsTheFaultAgain(fault);
    gHandling = 0;
    if (!again && gCalls->Raise(signal) != 0) gCalls->Abort();
    return;
  }
  const ProcessorException record = kernel::TranslateFault(fault);
  gHandling = 0;
  gSink(record);
}

void InstallTraps(const SignalCalls& calls, ProcessorFaultSink sink) {
  gCalls = &calls;
  gSink = sink;
  gHandling = 0;
  stack_t alternate{};
  alternate.ss_sp = gSignalStack;
  alternate.ss_size = sizeof gSignalStack;
  // Refused, the handler runs on the thread's stack (or on a stack that
  // another part of the process put in place), which serves every fault but
  // a stack overflow.
  (void)calls.SetAlternateStack(&alternate, nullptr);

  struct sigaction trap {};
  trap.sa_sigaction = OnFaultSignal;
  // SA_NODEFER: the handler leaves by a jump, never by returning, so the
  // signal must not stay blocked behind it.
  trap.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&trap.sa_mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);

  for (std::size_t i = 0; i < std::size(kTrapSignals); ++i) {
    Install(kTrapSignals[i], trap, gKept.traps[i]);
  }
  for (std::size_t i = 0; i < std::size(kIgnoredSignals); ++i) {
    Install(kIgnoredSignals[i], ignore, gKept.ignored[i]);
  }
  // A parent may have left them blocked, and the kernel ends a process whose
  // processor fault meets a blocked signal at once. Refused, they stay as
  // they are, and there is nothing to put back.
  sigset_t traps;
  sigemptyset(&traps);
  for (int signal : kTrapSignals) sigaddset(&traps, signal);
  if (gKept.maskKept) {
    (void)calls.SetMask(SIG_UNBLOCK, &traps, nullptr);
  } else {
    gKept.maskKept = calls.SetMask(SIG_UNBLOCK, &traps, &gKept.mask) == 0;
  }
}

void RemoveTraps() {
  for (std::size_t i = 0; i < std::size(kTrapSignals); ++i)
    PutBack(kTrapSignals[i], gKept.traps[i]);
  for (std::size_t i = 0; i < std::size(kIgnoredSignals); ++i) {
    PutBack(kIgnoredSignals[i], gKept.ignored[i]);
  }
  if (gKept.maskKept) {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : kTrapSignals) {
      if (sigismember(&gKept.mask, signal) == 1) sigaddset(&blocked, signal);
    }
    // Refused, the signals stay unblocked, as the traps need them.
    if (gCalls->SetMask(SIG_BLOCK, &blocked, nullptr) == 0) gKept.maskKept = false;
  }
}

void native::InstallFaultTraps(ProcessorFaultSink sink) { InstallTraps(kSystemSignalCalls, sink); }

void native::RemoveFaultTraps() { RemoveTraps(); }

}  // namespace coordentry::platform
