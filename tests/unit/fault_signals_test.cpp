// The POSIX fault traps over a stand-in for the signal calls: what each
// refusal of the set-up leaves, and how the handler ends the process when a
// signal is none of the program's faults, when it meets a fault of its own
// and when a call of its own fails; then, with the system's calls, a fault
// of the sink itself.
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <map>
#include <set>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/fault_signals.h"

namespace coordentry::platform {
namespace {

// A process's signal state as the stand-in keeps it, with the refusals to
// make and what the handler asked.
struct StandIn {
  std::map<int, struct sigaction> actions;  // a signal missing here has its default action
  sigset_t blocked;
  std::set<int> refusedActions;
  bool refuseMask = false;
  bool refuseStack = false;
  bool refuseRaise = false;
  int maskCalls = 0;
  std::vector<int> raised;
  int sinkCalls = 0;
  bool aborted = false;
  // Called at the first SetAction of the default action, as a fault inside
  // the handler would arrive there.
  void (*onFirstDefault)() = nullptr;
};

StandIn gStandIn;
std::jmp_buf gLanding;  // where Abort and the sink leave to

bool IsDefault(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

int StandInSetAction(int signal, const struct sigaction* action, struct sigaction* before) {
  if (gStandIn.refusedActions.contains(signal)) return -1;
  struct sigaction current {};
  current.sa_handler = SIG_DFL;
  if (auto found = gStandIn.actions.find(signal); found != gStandIn.actions.end()) {
    current = found->second;
  }
  if (before != nullptr) *before = current;
  if (action != nullptr) {
    gStandIn.actions[signal] = *action;
    if (IsDefault(*action) && gStandIn.onFirstDefault != nullptr) {
      void (*nested)() = gStandIn.onFirstDefault;
      gStandIn.onFirstDefault = nullptr;
      nested();
    }
  }
  return 0;
}

int StandInSetMask(int how, const sigset_t* signals, sigset_t* before) {
  ++gStandIn.maskCalls;
  if (gStandIn.refuseMask) return -1;
  if (before != nullptr) *before = gStandIn.blocked;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(signals, signal) != 1) continue;
    if (how == SIG_BLOCK) sigaddset(&gStandIn.blocked, signal);
    if (how == SIG_UNBLOCK) sigdelset(&gStandIn.blocked, signal);
  }
  return 0;
}

int StandInSetAlternateStack(const stack_t*, stack_t*) { return gStandIn.refuseStack ? -1 : 0; }

int StandInRaise(int signal) {
  gStandIn.raised.push_back(signal);
  return gStandIn.refuseRaise ? -1 : 0;  // the stand-in ends nothing
}

void StandInAbort() {
  gStandIn.aborted = true;
  std::longjmp(gLanding, 1);
}

void StandInSink(const ProcessorException&) {
  ++gStandIn.sinkCalls;
  std::longjmp(gLanding, 1);
}

constexpr SignalCalls kStandInCalls = {StandInSetAction, StandInSetMask, StandInSetAlternateStack,
                                       StandInRaise, StandInAbort};

bool IsTrap(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == OnFaultSignal &&
         (action.sa_flags & SA_ONSTACK) != 0;
}

// Whether `signal`'s action in the stand-in is the trap, ignoring, or the
// default.
enum class Action { Default, Ignored, Trap, Other };

Action ActionOf(int signal) {
  auto found = gStandIn.actions.find(signal);
  if (found == gStandIn.actions.end() || IsDefault(found->second)) return Action::Default;
  if (IsTrap(found->second)) return Action::Trap;
  if ((found->second.sa_flags & SA_SIGINFO) == 0 && found->second.sa_handler == SIG_IGN) {
    return Action::Ignored;
  }
  return Action::Other;
}

// Whatever a case left installed is put back into the stand-in, never the
// process, and the stand-in starts over: every signal at its default
// action, none blocked.
void Fresh() {
  gStandIn.refusedActions.clear();
  gStandIn.refuseMask = false;
  RemoveTraps();
  gStandIn = StandIn{};
  sigemptyset(&gStandIn.blocked);
}

class FaultSignals : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }
};

TEST_F(FaultSignals, ASignalTheSystemRefusesKeepsItsActionAndTheRestAreTrapped) {
  for (int refused : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGPIPE}) {
    Fresh();
    gStandIn.refusedActions.insert(refused);
    InstallTraps(kStandInCalls, StandInSink);
    for (int signal : kTrapSignals) {
      EXPECT_EQ(ActionOf(signal), signal == refused ? Action::Default : Action::Trap)
          << strsignal(signal) << ", " << strsignal(refused) << " refused";
    }
    for (int signal : {SIGPIPE, SIGXFSZ}) {
      EXPECT_EQ(ActionOf(signal), signal == refused ? Action::Default : Action::Ignored)
          << strsignal(signal) << ", " << strsignal(refused) << " refused";
    }
    // Taken out, the others get back what they had; the refused one was never touched.
    gStandIn.refusedActions.clear();
    RemoveTraps();
    for (int signal : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGPIPE, SIGXFSZ}) {
      EXPECT_EQ(ActionOf(signal), Action::Default) << strsignal(signal) << " after removal";
    }
  }
}

// Another part of the process may have chosen an action: it is the one put back.
TEST_F(FaultSignals, RemovalPutsBackTheActionsOfTheFirstInstall) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  gStandIn.actions[SIGTRAP] = ignore;
  InstallTraps(kStandInCalls, StandInSink);
  InstallTraps(kStandInCalls, StandInSink);
  EXPECT_EQ(ActionOf(SIGTRAP), Action::Trap);
  RemoveTraps();
  EXPECT_EQ(ActionOf(SIGTRAP), Action::Ignored);
  EXPECT_EQ(ActionOf(SIGSEGV), Action::Default);
}

// Without a stack of their own the traps still go in place, on the thread's.
TEST_F(FaultSignals, WithoutTheirOwnStackTheTrapsStillGoInPlace) {
  gStandIn.refuseStack = true;
  InstallTraps(kStandInCalls, StandInSink);
  for (int signal : kTrapSignals) EXPECT_EQ(ActionOf(signal), Action::Trap) << strsignal(signal);
}

TEST_F(FaultSignals, TheBlockingAParentLeftIsPutBackAndARefusalLeavesItAsItWas) {
  for (bool refused : {false, true}) {
    Fresh();
    sigaddset(&gStandIn.blocked, SIGFPE);
    sigaddset(&gStandIn.blocked, SIGUSR1);
    gStandIn.refuseMask = refused;
    InstallTraps(kStandInCalls, StandInSink);
    EXPECT_EQ(sigismember(&gStandIn.blocked, SIGFPE), refused ? 1 : 0) << refused;
    gStandIn.refuseMask = false;
    const int callsBefore = gStandIn.maskCalls;
    RemoveTraps();
    // Refused, nothing was kept: nothing is blocked from a mask never read.
    EXPECT_EQ(gStandIn.maskCalls - callsBefore, refused ? 0 : 1) << refused;
    EXPECT_EQ(sigismember(&gStandIn.blocked, SIGFPE), 1) << refused;
    EXPECT_EQ(sigismember(&gStandIn.blocked, SIGUSR1), 1) << refused;
    EXPECT_EQ(sigismember(&gStandIn.blocked, SIGSEGV), 0) << refused;
  }
}

// A signal as the handler receives it, its context all zero. The context is
// kept as bytes: RISC-V's ucontext_t ends in an array of no size, which may
// not be a member.
struct Delivered {
  siginfo_t info;
  alignas(ucontext_t) unsigned char context[sizeof(ucontext_t)];

  Delivered(int number, int code, pid_t sender) {
    std::memset(&info, 0, sizeof info);
    std::memset(context, 0, sizeof context);
    info.si_signo = number;
    info.si_code = code;
    info.si_pid = sender;
  }
};

// Runs the handler; true when it left through the stand-in's abort or sink.
bool Handle(Delivered& signal) {
  if (setjmp(gLanding) != 0) return true;
  OnFaultSignal(signal.info.si_signo, &signal.info, signal.context);
  return false;
}

TEST_F(FaultSignals, ASignalOfNoFaultEndsByItsDefaultActionOrElseByAbort) {
  struct Case {
    const char* what;
    int signal;
    bool refuseDefault;
    bool refuseRaise;
    std::vector<int> raised;
  };
  // The stand-in's raise ends nothing, so every case ends at the abort.
  const Case cases[] = {
      {"the default action put in place and the signal raised", SIGFPE, false, false, {SIGFPE}},
      {"the default action refused", SIGSEGV, true, false, {}},
      {"the raise refused", SIGBUS, false, true, {SIGBUS}},
  };
  for (const Case& c : cases) {
    Fresh();
    InstallTraps(kStandInCalls, StandInSink);
    if (c.refuseDefault) gStandIn.refusedActions.insert(c.signal);
    gStandIn.refuseRaise = c.refuseRaise;
    // Queued in this process's name: no fault of the program's.
    Delivered signal(c.signal, SI_QUEUE, getpid());
    EXPECT_TRUE(Handle(signal)) << c.what;
    EXPECT_TRUE(gStandIn.aborted) << c.what;
    EXPECT_EQ(gStandIn.sinkCalls, 0) << c.what;
    EXPECT_EQ(gStandIn.raised, c.raised) << c.what;
    EXPECT_EQ(ActionOf(c.signal), c.refuseDefault ? Action::Trap : Action::Default) << c.what;
    gStandIn.refusedActions.clear();
  }
}

// A processor's fault that arrives while the handler is still at work on
// another signal: here, as the handler puts the default action in place.
void FaultInsideTheHandler() {
  Delivered nested(SIGSEGV, SEGV_MAPERR, 0);
  OnFaultSignal(SIGSEGV, &nested.info, nested.context);
}

TEST_F(FaultSignals, AFaultWhileTheHandlerRunsIsNotReported) {
  InstallTraps(kStandInCalls, StandInSink);
  gStandIn.onFirstDefault = FaultInsideTheHandler;
  Delivered signal(SIGFPE, SI_QUEUE, getpid());
  EXPECT_TRUE(Handle(signal));
  EXPECT_EQ(gStandIn.sinkCalls, 0);
  EXPECT_EQ(gStandIn.raised, std::vector<int>{SIGSEGV});
  EXPECT_EQ(ActionOf(SIGSEGV), Action::Default);
}

// With the system's calls: the sink meets a fault of its own before it has
// left the handler's stack. It is entered once, and the process ends by the
// fault's signal.
int* volatile gUnmapped = reinterpret_cast<int*>(16);

void FaultingSink(const ProcessorException&) {
  const char mark = '#';
  if (write(STDERR_FILENO, &mark, 1) != 1) _exit(4);
  *gUnmapped = 1;
}

[[noreturn]] void FaultWithAFaultingSink() {
  const rlimit noCore{0, 0};  // the default action would dump a core
  (void)setrlimit(RLIMIT_CORE, &noCore);
  InstallTraps(kSystemSignalCalls, FaultingSink);
  *gUnmapped = 1;
  _exit(3);  // not reached
}

TEST(FaultSignalsDeathTest, AFaultOfTheSinkEndsTheProcessByItsSignalWithoutEnteringItAgain) {
  // One mark, then whatever an emulator says of the signal.
  EXPECT_EXIT(FaultWithAFaultingSink(), testing::KilledBySignal(SIGSEGV), "^#[^#]*$");
}

}  // namespace
}  // namespace coordentry::platform
