// How a fault signal on x86 Linux becomes the exception record Windows would
// give: the kernel's translation over the x86 decoder, fed contexts laid out
// as the kernel saves them. Built for x86 Linux only.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ucontext.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/exception_codes.h"
#include "platform/posix/kernel.h"

namespace coordentry::platform {
namespace {

namespace codes = exception_codes;

#if defined(__x86_64__)
constexpr int kPc = REG_RIP;
constexpr int kSp = REG_RSP;
void PendX87Exception(_libc_fpstate& state, std::uintptr_t at) {
  state.swd = 0x80;  // the exception summary
  state.rip = at;
}
#else
constexpr int kPc = REG_EIP;
constexpr int kSp = REG_ESP;
void PendX87Exception(_libc_fpstate& state, std::uintptr_t at) {
  state.sw = 0x80;
  state.ipoff = static_cast<long>(at);
}
#endif

constexpr std::uintptr_t kPcValue = 0x2000;
constexpr std::uintptr_t kStack = 0x70000000;

// A signal with its record and context, as the handler would receive it.
class Signal {
 public:
  Signal(int number, int code) : number_(number) {
    std::memset(&info_, 0, sizeof info_);
    std::memset(&context_, 0, sizeof context_);
    std::memset(&x87_, 0, sizeof x87_);
    info_.si_signo = number;
    info_.si_code = code;
    context_.uc_mcontext.fpregs = &x87_;
    context_.uc_mcontext.gregs[kPc] = static_cast<greg_t>(kPcValue);
    context_.uc_mcontext.gregs[kSp] = static_cast<greg_t>(kStack);
  }
  // A copy's context points at its own floating-point state.
  Signal(const Signal& other)
      : number_(other.number_), info_(other.info_), context_(other.context_), x87_(other.x87_) {
    context_.uc_mcontext.fpregs = &x87_;
  }
  Signal& operator=(const Signal&) = delete;

  Signal& Accessing(std::uintptr_t address, bool write) {
    info_.si_addr = reinterpret_cast<void*>(address);
    context_.uc_mcontext.gregs[REG_ERR] = write ? 2 | 4 : 4;  // user mode, and the write bit
    return *this;
  }
  // The fetch of an instruction at `address`, which the pointer names.
  Signal& Fetching(std::uintptr_t address) {
    info_.si_addr = reinterpret_cast<void*>(address);
    context_.uc_mcontext.gregs[kPc] = static_cast<greg_t>(address);
    context_.uc_mcontext.gregs[REG_ERR] = 0x10 | 4;  // user mode, and the fetch bit
    return *this;
  }
  Signal& SentBy(pid_t sender) {
    info_.si_pid = sender;
    return *this;
  }
  Signal& X87PendingAt(std::uintptr_t address) {
    PendX87Exception(x87_, address);
    return *this;
  }
  Signal& At(const void* instruction) {
    const auto address = reinterpret_cast<std::uintptr_t>(instruction);
    context_.uc_mcontext.gregs[kPc] = static_cast<greg_t>(address);
    return *this;
  }

  FaultSignal Fault() const { return {number_, info_, context_}; }
  ProcessorException Translated() const { return kernel::TranslateFault(Fault()); }

 private:
  int number_;
  siginfo_t info_;
  ucontext_t context_;
  _libc_fpstate x87_;
};

struct Expected {
  std::uint32_t code;
  std::uintptr_t address;
  std::uint32_t parameterCount = 0;
  std::uintptr_t read0write1fetch8 = 0;
  std::uintptr_t accessed = 0;
};

void ExpectRecord(const ProcessorException& record, const Expected& expected, const char* name) {
  EXPECT_EQ(record.code, expected.code) << name;
  EXPECT_EQ(record.address, expected.address) << name;
  EXPECT_EQ(record.parameterCount, expected.parameterCount) << name;
  if (expected.parameterCount == 2) {
    EXPECT_EQ(record.parameters[0], expected.read0write1fetch8) << name;
    EXPECT_EQ(record.parameters[1], expected.accessed) << name;
  }
}

TEST(X86FaultTranslation, EachSignalFamilyNamesItsInstruction) {
  struct Case {
    const char* name;
    Signal signal;
    Expected expected;
  };
  const Case kCases[] = {
      {"x87 overflow, named by the x87's own pointer",
       Signal(SIGFPE, FPE_FLTOVF).X87PendingAt(0x1000),
       {codes::kFloatOverflow, 0x1000}},
      {"SSE invalid operation, at the instruction itself",
       Signal(SIGFPE, FPE_FLTINV),
       {codes::kFloatInvalidOperation, kPcValue}},
      {"integer division, at once despite a pending x87 exception",
       Signal(SIGFPE, FPE_INTDIV).X87PendingAt(0x1000),
       {codes::kIntegerDivideByZero, kPcValue}},
      {"bound range", Signal(SIGFPE, FPE_FLTSUB), {codes::kArrayBoundsExceeded, kPcValue}},
      {"breakpoint, at the int3 before the saved pointer",
       Signal(SIGTRAP, TRAP_BRKPT),
       {codes::kBreakpoint, kPcValue - 1}},
      {"single step", Signal(SIGTRAP, TRAP_TRACE), {codes::kSingleStep, kPcValue}},
      {"undefined instruction", Signal(SIGILL, ILL_ILLOPN), {codes::kIllegalInstruction, kPcValue}},
      {"privileged opcode", Signal(SIGILL, ILL_PRVOPC), {codes::kPrivilegedInstruction, kPcValue}},
      {"write to an unmapped page",
       Signal(SIGSEGV, SEGV_MAPERR).Accessing(0x10, true),
       {codes::kAccessViolation, kPcValue, 2, 1, 0x10}},
      {"read of a protected page",
       Signal(SIGSEGV, SEGV_ACCERR).Accessing(0x20, false),
       {codes::kAccessViolation, kPcValue, 2, 0, 0x20}},
      {"a fault just below the stack pointer",
       Signal(SIGSEGV, SEGV_MAPERR).Accessing(kStack - 8, true),
       {codes::kStackOverflow, kPcValue}},
      {"fetch of unmapped code",
       Signal(SIGSEGV, SEGV_MAPERR).Fetching(0x1230),
       {codes::kAccessViolation, 0x1230, 2, 8, 0x1230}},
      {"fetch of code on the stack, which is no overflow",
       Signal(SIGSEGV, SEGV_ACCERR).Fetching(kStack - 64),
       {codes::kAccessViolation, kStack - 64, 2, 8, kStack - 64}},
      {"a bus error near the stack is no overflow",
       Signal(SIGBUS, BUS_ADRERR).Accessing(kStack - 8, false),
       {codes::kAccessViolation, kPcValue, 2, 0, kStack - 8}},
  };
  for (const Case& c : kCases) ExpectRecord(c.signal.Translated(), c.expected, c.name);
}

// A general-protection fault names no address: a privileged instruction at
// the saved pointer makes it one, anything else an access of no address.
TEST(X86FaultTranslation, AProtectionFaultIsReadAtTheInstruction) {
  const unsigned char kHalt[] = {0xF4, 0x90};
  const unsigned char kReadMsr[] = {0x0F, 0x32};
  const unsigned char kNop[] = {0x90, 0x90};
  const auto at = [](const unsigned char* code) { return reinterpret_cast<std::uintptr_t>(code); };
  ExpectRecord(Signal(SIGSEGV, SI_KERNEL).At(kHalt).Translated(),
               {codes::kPrivilegedInstruction, at(kHalt)}, "hlt");
  ExpectRecord(Signal(SIGSEGV, SI_KERNEL).At(kReadMsr).Translated(),
               {codes::kPrivilegedInstruction, at(kReadMsr)}, "rdmsr");
  ExpectRecord(Signal(SIGSEGV, SI_KERNEL).At(kNop).Accessing(0x10, false).Translated(),
               {codes::kAccessViolation, at(kNop), 2, 0, ~std::uintptr_t{0}}, "no address");
}

// Another process's signal takes its default action, as does a queued one
// whatever pid it names; one the program sent itself is its own fault,
// which no instruction meets again.
TEST(X86FaultTranslation, ASignalSentByAnotherProcessIsNoFault) {
  const pid_t self = getpid();
  const struct {
    int code;
    pid_t sender;
    bool sent;
    bool metAgain;
  } kCases[] = {
      {SI_USER, self + 1, true, true},
      {SI_TKILL, self + 1, true, true},
      {SI_QUEUE, self + 1, true, true},
      {SI_USER, 0, true, true},  // from outside the program's pid namespace
      {SI_USER, self, false, false},
      {SI_TKILL, self, false, false},
      // Its sender writes the record of a queued signal, the pid too.
      {SI_QUEUE, self, true, true},
      {SEGV_MAPERR, self + 1, false, true},
      {SI_KERNEL, 0, false, true},
  };
  for (const auto& c : kCases) {
    const Signal signal = Signal(SIGSEGV, c.code).SentBy(c.sender);
    EXPECT_EQ(kernel::SentByAProcess(signal.Fault()), c.sent) << c.code << " from " << c.sender;
    EXPECT_EQ(kernel::MeetsTheFaultAgain(signal.Fault()), c.metAgain)
        << c.code << " from " << c.sender;
  }
}

// Under a debugger the handler returns to let the fault arise again: int3
// resumes after itself, so its signal must be raised anew.
TEST(X86FaultTranslation, OnlyABreakpointIsPassedBeforeTheHandlerReturns) {
  EXPECT_FALSE(kernel::MeetsTheFaultAgain(Signal(SIGTRAP, TRAP_BRKPT).Fault()));
  EXPECT_FALSE(kernel::MeetsTheFaultAgain(Signal(SIGTRAP, SI_KERNEL).Fault()));
  EXPECT_TRUE(kernel::MeetsTheFaultAgain(Signal(SIGILL, ILL_ILLOPN).Fault()));
  EXPECT_TRUE(kernel::MeetsTheFaultAgain(Signal(SIGFPE, FPE_INTDIV).Fault()));
}

// The runtime raises a signal for a fault the processor does not trap (the
// divide helper of 32-bit ARM raises SIGFPE for a division by zero): it is
// reported as that fault, at the point the program stopped.
TEST(X86FaultTranslation, ASignalTheProgramRaisedIsTheFaultItStandsFor) {
  const pid_t self = getpid();
  ExpectRecord(Signal(SIGFPE, SI_TKILL).SentBy(self).Translated(),
               {codes::kIntegerDivideByZero, kPcValue}, "raise(SIGFPE)");
  ExpectRecord(Signal(SIGILL, SI_USER).SentBy(self).Translated(),
               {codes::kIllegalInstruction, kPcValue}, "kill of its own pid, SIGILL");
  ExpectRecord(Signal(SIGSEGV, SI_TKILL).SentBy(self).Translated(),
               {codes::kAccessViolation, kPcValue, 2, 0, ~std::uintptr_t{0}},
               "raise(SIGSEGV): no address to name");
}

}  // namespace
}  // namespace coordentry::platform
