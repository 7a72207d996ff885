// What the 64-bit POWER decoder tells about a fault, from contexts made up as
// the kernel saves them: the status of a data storage interrupt (DSISR)
// decides a read or a write where the context's trap names that interrupt;
// elsewhere, and under qemu's user-mode emulation, which saves no interrupt
// and leaves those places as they were, the faulting instruction does.
// Built for 64-bit POWER only.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <ucontext.h>

#include <gtest/gtest.h>

#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

// The kernel's places of the saved registers (PT_NIP, PT_TRAP, PT_DAR,
// PT_DSISR), and DSISR's bits.
constexpr int kNip = 32, kTrap = 40, kDar = 41, kDsisr = 42;
constexpr std::uint64_t kNoTranslation = 0x40000000, kStore = 0x02000000;
constexpr std::uint64_t kDataStorage = 0x300;
constexpr std::uint32_t kStoreWord = 0x90830000;  // stw r4, 0(r3)
constexpr std::uint32_t kLoadWord = 0x80830000;   // lwz r4, 0(r3)
constexpr std::uintptr_t kAccessed = 0x10;

// A fault's context at `instruction`, which a page of code holds: the
// decoder reads it there, and asks whether it is code.
class FaultContext {
 public:
  FaultContext(std::uint32_t instruction, std::uint64_t trap, std::uint64_t status)
      : code_(mmap(nullptr, kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
    EXPECT_NE(code_, MAP_FAILED);
    std::memcpy(code_, &instruction, sizeof instruction);
    EXPECT_EQ(mprotect(code_, kPage, PROT_READ | PROT_EXEC), 0);
    std::memset(&info_, 0, sizeof info_);
    std::memset(&context_, 0, sizeof context_);
    info_.si_signo = SIGSEGV;
    info_.si_code = SEGV_MAPERR;
    info_.si_addr = reinterpret_cast<void*>(kAccessed);
    auto& registers = context_.uc_mcontext.gp_regs;
    registers[kNip] = reinterpret_cast<std::uintptr_t>(code_);
    registers[kTrap] = trap;
    registers[kDar] = kAccessed;
    registers[kDsisr] = status;
  }

  ~FaultContext() { munmap(code_, kPage); }
  FaultContext(const FaultContext&) = delete;
  FaultContext& operator=(const FaultContext&) = delete;

  decoder::Access Access() const {
    return decoder::AccessOf(FaultSignal{SIGSEGV, info_, context_});
  }

 private:
  static constexpr std::size_t kPage = 64 * 1024;  // the largest of POWER's pages
  void* code_;
  siginfo_t info_;
  ucontext_t context_;
};

TEST(Powerpc64Context, TheStatusOfADataStorageInterruptDecides) {
  const struct {
    const char* name;
    std::uint32_t instruction;
    std::uint64_t trap, status;
    decoder::Access access;
  } kCases[] = {
      // The instruction says the opposite: the status must win.
      {"store bit", kLoadWord, kDataStorage, kNoTranslation | kStore, decoder::Access::Write},
      {"no store bit", kStoreWord, kDataStorage, kNoTranslation, decoder::Access::Read},
      {"the kernel's flag in the trap", kLoadWord, kDataStorage | 1, kNoTranslation | kStore,
       decoder::Access::Write},
      // No interrupt saved: what lies in the status's place is no status.
      {"no trap, a store", kStoreWord, 0, kNoTranslation, decoder::Access::Write},
      {"no trap, a load", kLoadWord, 0, kNoTranslation | kStore, decoder::Access::Read},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FaultContext(c.instruction, c.trap, c.status).Access(), c.access) << c.name;
  }
}

}  // namespace
}  // namespace coordentry::platform
