// Who sent a fault signal, by its siginfo: the processor's faults (a code
// above 0), the program's own signals (raise, or kill of its own pid, as the
// divide helper of 32-bit ARM sends) and another process's, which is every
// signal whose record its sender wrote, whatever pid that names.
#include <csignal>

#include <gtest/gtest.h>

#include "platform/linux/signal_source.h"

namespace coordentry::platform {
namespace {

constexpr pid_t kSelf = 4242;

TEST(SignalSource, ByCodeAndSender) {
  struct Case {
    const char* what;
    int code;
    pid_t sender;
    SignalSource source;
  };
  const Case cases[] = {
      // The sender's field overlaps the fault's address: it says nothing here.
      {"a page fault", SEGV_MAPERR, kSelf, SignalSource::kProcessor},
      {"a division by zero", FPE_INTDIV, 0, SignalSource::kProcessor},
      {"a kernel's fault without a code of its own", SI_KERNEL, 7, SignalSource::kProcessor},
      {"raise", SI_TKILL, kSelf, SignalSource::kProgram},
      {"kill of its own pid", SI_USER, kSelf, SignalSource::kProgram},
      // rt_sigqueueinfo lets its caller write the sender's pid.
      {"sigqueue naming this pid", SI_QUEUE, kSelf, SignalSource::kAnotherProcess},
      {"a timer's code naming this pid", SI_TIMER, kSelf, SignalSource::kAnotherProcess},
      {"a message queue's code naming this pid", SI_MESGQ, kSelf, SignalSource::kAnotherProcess},
      {"asynchronous I/O's code naming this pid", SI_ASYNCIO, kSelf, SignalSource::kAnotherProcess},
      {"SIGIO's code naming this pid", SI_SIGIO, kSelf, SignalSource::kAnotherProcess},
      {"kill by another process", SI_USER, kSelf + 1, SignalSource::kAnotherProcess},
      {"tgkill by another process", SI_TKILL, 1, SignalSource::kAnotherProcess},
      {"sigqueue by another process", SI_QUEUE, kSelf - 1, SignalSource::kAnotherProcess},
      // Outside the sender's pid namespace the kernel names no sender.
      {"kill from another namespace", SI_USER, 0, SignalSource::kAnotherProcess},
  };
  for (const Case& c : cases) {
    siginfo_t info{};
    info.si_code = c.code;
    info.si_pid = c.sender;
    EXPECT_EQ(SourceOf(info, kSelf), c.source) << c.what;
  }
}

}  // namespace
}  // namespace coordentry::platform
