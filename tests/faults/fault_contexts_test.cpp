// The decoder and the translation of the build's processor on faults that
// the processor really raised, in this process: each case runs code that
// faults, a handler keeps the signal's record and context and leaves, and the
// translation reads them after. The code that must be laid out just so is
// the processor folder's assembler, or placed at a page's end by the test.
// Built for Linux, on every processor (under qemu's user-mode emulation for
// another).
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "base/exception_codes.h"
#include "platform/linux/memory_reading.h"
#include "platform/linux/signal_decoder.h"
#include "platform/posix/kernel.h"
// The processor's faulting code, from its folder of the platform.
#include "trap_instructions.h"

namespace coordentry::platform {
namespace {

namespace codes = exception_codes;

constexpr std::size_t kPage = 4096;

// What the handler kept of the last fault.
struct Caught {
  int number = 0;
  siginfo_t info;
  // Its bytes, as some processors' context ends in an array of no size.
  alignas(ucontext_t) unsigned char contextBytes[sizeof(ucontext_t)];

  const ucontext_t& Context() const { return *reinterpret_cast<const ucontext_t*>(contextBytes); }
  FaultSignal Signal() const { return {number, info, Context()}; }
  ProcessorException Record() const { return kernel::TranslateFault(Signal()); }
};

Caught gCaught;
sigjmp_buf gBack;

void Keep(int number, siginfo_t* info, void* context) {
  gCaught.number = number;
  std::memcpy(&gCaught.info, info, sizeof *info);
  std::memcpy(gCaught.contextBytes, context, sizeof gCaught.contextBytes);
  siglongjmp(gBack, 1);
}

// An alternate stack for the handler, of the thread that faults: the fault
// may be that the stack ran out.
class HandlerStack {
 public:
  HandlerStack() : memory_(new char[kBytes]) {
    stack_t stack{};
    stack.ss_sp = memory_.get();
    stack.ss_size = kBytes;
    EXPECT_EQ(sigaltstack(&stack, &previous_), 0);
  }
  ~HandlerStack() { sigaltstack(&previous_, nullptr); }
  HandlerStack(const HandlerStack&) = delete;
  HandlerStack& operator=(const HandlerStack&) = delete;

 private:
  static constexpr std::size_t kBytes = 256 * 1024;
  std::unique_ptr<char[]> memory_;
  stack_t previous_;
};

// The handler in place for the memory faults while a test runs, for its one fault.
class FaultContexts : public testing::Test {
 protected:
  void SetUp() override {
    struct sigaction action {};
    action.sa_sigaction = Keep;
    // Once: a decoder that faults on the context it is given ends the test.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGSEGV, &action, &previousSegv_), 0);
    ASSERT_EQ(sigaction(SIGBUS, &action, &previousBus_), 0);
  }
  void TearDown() override {
    sigaction(SIGSEGV, &previousSegv_, nullptr);
    sigaction(SIGBUS, &previousBus_, nullptr);
  }

 private:
  struct sigaction previousSegv_ {
  }, previousBus_{};
};

// Runs `run(argument)` on this thread, which must fault; false if it returned.
template <typename Argument>
bool Faults(void (*run)(Argument), Argument argument) {
  HandlerStack stack;
  gCaught.number = 0;
  if (sigsetjmp(gBack, 1) == 0) {
    run(argument);
    return false;
  }
  return gCaught.number != 0;
}

// Two pages, the second inaccessible: the first one's end runs into
// nothing. They end a larger mapping at its end farther from the stack, which
// an emulator may map beside it: no access to them passes for the stack's.
class PageEnd {
 public:
  PageEnd()
      : mapping_(static_cast<char*>(
            mmap(nullptr, kSpan, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {
    EXPECT_NE(mapping_, MAP_FAILED);
    const auto here = reinterpret_cast<std::uintptr_t>(&mapping_);
    const auto low = reinterpret_cast<std::uintptr_t>(mapping_);
    const bool lowIsFarther = (here > low ? here - low : low - here) >
                              (here > low + kSpan ? here - low - kSpan : low + kSpan - here);
    pages_ = lowIsFarther ? mapping_ : mapping_ + kSpan - 2 * kPage;
    EXPECT_EQ(mprotect(pages_ + kPage, kPage, PROT_NONE), 0);
  }
  ~PageEnd() { munmap(mapping_, kSpan); }
  PageEnd(const PageEnd&) = delete;
  PageEnd& operator=(const PageEnd&) = delete;

  char* End() const { return pages_ + kPage; }
  // The first page made code, as it now holds.
  void MakeCode() const {
    __builtin___clear_cache(pages_, pages_ + kPage);
    EXPECT_EQ(mprotect(pages_, kPage, PROT_READ | PROT_EXEC), 0);
  }

 private:
  static constexpr std::size_t kSpan = 1024 * 1024;
  char* mapping_;
  char* pages_;
};

struct Access {
  std::uintptr_t instruction;
  std::uintptr_t read0write1fetch8;
  std::uintptr_t accessed;
};

void ExpectAccessViolation(const Caught& caught, const Access& expected, const char* name) {
  const ProcessorException record = caught.Record();
  EXPECT_EQ(record.code, codes::kAccessViolation) << name;
  EXPECT_EQ(record.address, expected.instruction) << name;
  ASSERT_EQ(record.parameterCount, 2u) << name;
  EXPECT_EQ(record.parameters[0], expected.read0write1fetch8) << name;
  EXPECT_EQ(record.parameters[1], expected.accessed) << name;
}

using Code = void (*)();
// Through memory, so that the compiler cannot see where the call goes.
Code volatile gCalled;
void Call(Code code) {
  gCalled = code;
  gCalled();
}

// The fetch of an instruction that nothing maps: Windows names the called
// address as the faulting instruction and as the address accessed, and the
// access 8. The decoder must not read the instruction it could not fetch.
TEST_F(FaultContexts, AFetchFromUnmappedMemoryIsAFetchOfTheCalledAddress) {
  const auto called = reinterpret_cast<Code>(std::uintptr_t{0x1230});
  ASSERT_TRUE(Faults(Call, called));
  EXPECT_EQ(decoder::AccessOf(gCaught.Signal()), decoder::Access::Fetch);
  ExpectAccessViolation(gCaught, {0x1230, 8, 0x1230}, "call of 1230");
}

// Code on the stack, which may not run: a fetch near the stack pointer is an
// access violation all the same, never a stack overflow. (MIPS programs keep
// an executable stack, where the call runs.)
TEST_F(FaultContexts, AFetchFromTheStackIsNoStackOverflow) {
  alignas(16) volatile unsigned char onTheStack[64] = {};
  const auto called = reinterpret_cast<Code>(const_cast<unsigned char*>(onTheStack));
  if (MayExecute(reinterpret_cast<std::uintptr_t>(called)))
    GTEST_SKIP() << "the stack may run code here";
  ASSERT_TRUE(Faults(Call, called));
  const auto at = reinterpret_cast<std::uintptr_t>(called);
  ExpectAccessViolation(gCaught, {at, 8, at}, "call of the stack");
}

// A store of 8 bytes that begins 4 before a page's end, on a mapped page,
// and runs into an inaccessible one: a write, of an address the store
// covers (on x86 and under qemu the page's first byte).
void StoreAcross(char* at) {
  volatile std::uint64_t value = 1;
  const std::uint64_t bits = value;
  std::memcpy(at, &bits, sizeof bits);
  asm volatile("" ::: "memory");
}

TEST_F(FaultContexts, AStoreRunningIntoAnInaccessiblePageIsAWrite) {
  PageEnd pages;
  char* const start = pages.End() - 4;
  ASSERT_TRUE(Faults(StoreAcross, start));
  const ProcessorException record = gCaught.Record();
  EXPECT_EQ(record.code, codes::kAccessViolation);
  ASSERT_EQ(record.parameterCount, 2u);
  EXPECT_EQ(record.parameters[0], 1u);
  const auto first = reinterpret_cast<std::uintptr_t>(start);
  EXPECT_GE(record.parameters[1], first);
  EXPECT_LT(record.parameters[1], first + 8);
}

// The stack of a thread, above 64 KiB that may not be touched.
constexpr std::size_t kGuard = 64 * 1024, kStack = 128 * 1024;

#if !defined(COORDENTRY_FAR_FRAME)
#error "the processor folder's trap_instructions.h gives no COORDENTRY_FAR_FRAME"
#endif
[[gnu::noinline]] void FarFrames() { asm volatile(COORDENTRY_FAR_FRAME); }

void* RunFarFrames(void*) {
  const bool faulted = Faults(
      +[](int) { FarFrames(); }, 0);
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(faulted));
}

// A frame far larger than a page, first touched at its far end before the
// stack pointer moves: the stack ran out far below the stack pointer, and
// that is a stack overflow still.
TEST_F(FaultContexts, AFrameTouchedFarBelowTheStackPointerIsAStackOverflow) {
  void* const memory =
      mmap(nullptr, kGuard + kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  ASSERT_EQ(mprotect(memory, kGuard, PROT_NONE), 0);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, static_cast<char*>(memory) + kGuard, kStack);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, RunFarFrames, nullptr), 0);
  void* faulted = nullptr;
  pthread_join(thread, &faulted);
  pthread_attr_destroy(&attributes);
  munmap(memory, kGuard + kStack);
  ASSERT_TRUE(faulted != nullptr);

  const FaultSignal signal = gCaught.Signal();
  const std::uintptr_t accessed = decoder::AccessedAddress(signal);
  const std::uintptr_t stack = decoder::StackPointer(signal);
  // The case holds only if the compiler and the folder's code laid it out so.
  ASSERT_LE(accessed + 16 * 1024, stack) << std::hex << accessed << " " << stack;
  EXPECT_EQ(gCaught.Record().code, codes::kStackOverflow);
}

// The decoders' reading of memory: what is mapped is copied, a read that
// runs into an inaccessible page or lies in none is refused, and neither
// needs a free descriptor where the kernel copies within the process.
TEST(MemoryReading, CopiesWhatIsReadableAndRefusesTheRest) {
  PageEnd pages;
  std::memcpy(pages.End() - 4, "abcd", 4);
  char bytes[8] = {};
  ASSERT_TRUE(ReadMemory(reinterpret_cast<std::uintptr_t>(pages.End() - 4), bytes, 4));
  EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
  EXPECT_FALSE(ReadMemory(reinterpret_cast<std::uintptr_t>(pages.End() - 4), bytes, 8));
  EXPECT_FALSE(ReadMemory(reinterpret_cast<std::uintptr_t>(pages.End()), bytes, 1));
  EXPECT_FALSE(ReadMemory(0x1230, bytes, 4));
}

TEST(MemoryReading, NeedsNoFreeDescriptor) {
  char probe = 0;
  iovec local{&probe, 1}, remote{&probe, 1};
  if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) < 0 && errno == ENOSYS) {
    GTEST_SKIP() << "no process_vm_readv here (an emulator): the pipe serves";
  }
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit few = limit;
  few.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  std::vector<int> taken;
  for (int descriptor; (descriptor = dup(STDERR_FILENO)) >= 0;) taken.push_back(descriptor);
  const char text[] = "fault";
  char bytes[sizeof text] = {};
  const bool copied = ReadMemory(reinterpret_cast<std::uintptr_t>(text), bytes, sizeof text);
  for (const int descriptor : taken) close(descriptor);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  EXPECT_TRUE(copied);
  EXPECT_STREQ(bytes, text);
}

#if defined(__arm__)
// The program status register's Thumb bit, which the test reads itself.
bool InThumb(const ucontext_t& context) { return (context.uc_mcontext.arm_cpsr & (1u << 5)) != 0; }

[[gnu::noinline, gnu::target("arm")]] void ArmStateWrite(int* at) {
  *static_cast<volatile int*>(at) = 1;
}

// A function built in ARM state among Thumb code: where the kernel saves no
// fault status (qemu), the decoder reads its instruction as an ARM word.
TEST_F(FaultContexts, AWriteFromArmCodeIsAWrite) {
  ASSERT_TRUE(Faults(ArmStateWrite, reinterpret_cast<int*>(16)));
  ASSERT_FALSE(InThumb(gCaught.Context()));
  EXPECT_EQ(decoder::AccessOf(gCaught.Signal()), decoder::Access::Write);
  EXPECT_EQ(gCaught.Record().parameters[1], 16u);
}

// A narrow Thumb store, str r1, [r0], as the last halfword of a page that
// an inaccessible one follows: the decoder reads no halfword past it.
TEST_F(FaultContexts, ANarrowThumbInstructionAtAPageEndIsReadAlone) {
  PageEnd pages;
  const std::uint16_t store = 0x6001;
  std::memcpy(pages.End() - 2, &store, sizeof store);
  pages.MakeCode();
  using Store = void (*)(int*, int);
  const auto code = reinterpret_cast<std::uintptr_t>(pages.End() - 2);
  const auto run = reinterpret_cast<Store>(code | 1);  // Thumb
  ASSERT_TRUE(Faults(
      +[](Store thumb) { thumb(reinterpret_cast<int*>(16), 1); }, run));
  ASSERT_TRUE(InThumb(gCaught.Context()));
  EXPECT_EQ(decoder::AccessOf(gCaught.Signal()), decoder::Access::Write);
  ExpectAccessViolation(gCaught, {code, 1, 16}, "str r1, [r0] at a page's end");
}
#endif

}  // namespace
}  // namespace coordentry::platform
