// How a fault signal on 64-bit MIPS Linux becomes the exception record
// Windows would give: the kernel's translation over the MIPS decoder, fed
// contexts laid out as the kernel saves them, over instruction words in
// memory. Built for 64-bit MIPS only.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ucontext.h>

#include <gtest/gtest.h>

#include "base/exception_codes.h"
#include "platform/linux/mips64/instructions.h"
#include "platform/posix/kernel.h"

namespace coordentry::platform {
namespace {

namespace codes = exception_codes;

constexpr std::uint32_t kJumpRegister = 0x03e00008;  // jr ra
constexpr std::uint32_t kBranch = 0x1085ffff;        // beq a0, a1, .
constexpr std::uint32_t kLoad = 0x8c820000;          // lw v0, 0(a0)
constexpr std::uint32_t kStore = 0xac820000;         // sw v0, 0(a0)
constexpr std::uint32_t kDivideCheck = 0x00a001f4;   // teq a1, zero, 7
constexpr std::uint32_t kTrap = 0x00000034;          // teq zero, zero
constexpr std::uint32_t kReadStatus = 0x40086000;    // mfc0 a4, c0_status
constexpr std::uintptr_t kStack = 0x70000000;

// A signal with its record and context, as the handler would receive it, its
// pc at `code` (which nothing runs: the decoder only reads it).
class Signal {
 public:
  Signal(int number, int code, const std::uint32_t* at) : number_(number) {
    std::memset(&info_, 0, sizeof info_);
    std::memset(&context_, 0, sizeof context_);
    info_.si_signo = number;
    info_.si_code = code;
    context_.uc_mcontext.pc = reinterpret_cast<std::uintptr_t>(at);
    context_.uc_mcontext.gregs[29] = kStack;
  }
  Signal& Accessing(std::uintptr_t address) {
    info_.si_addr = reinterpret_cast<void*>(address);
    return *this;
  }
  ProcessorException Translated() const {
    return kernel::TranslateFault({number_, info_, context_});
  }

 private:
  int number_;
  siginfo_t info_;
  ucontext_t context_;
};

std::uintptr_t Address(const std::uint32_t* at) { return reinterpret_cast<std::uintptr_t>(at); }

struct Expected {
  std::uint32_t code;
  std::uintptr_t address;
  std::uintptr_t access = 0;  // of an access violation: read 0, write 1, fetch 8
  std::uintptr_t accessed = 0;
};

void ExpectRecord(const ProcessorException& record, const Expected& expected, const char* name) {
  EXPECT_EQ(record.code, expected.code) << name;
  EXPECT_EQ(record.address, expected.address) << name;
  if (expected.code == codes::kAccessViolation) {
    ASSERT_EQ(record.parameterCount, 2u) << name;
    EXPECT_EQ(record.parameters[0], expected.access) << name;
    EXPECT_EQ(record.parameters[1], expected.accessed) << name;
  }
}

// The context names the branch of a fault in its delay slot: the record
// names the instruction in the slot, and reads its access from it.
TEST(Mips64FaultTranslation, AFaultInADelaySlotNamesTheInstructionInTheSlot) {
  const std::uint32_t returnAndLoad[] = {kJumpRegister, kLoad};
  const std::uint32_t branchAndStore[] = {kBranch, kStore};
  const std::uint32_t storeAndLoad[] = {kStore, kLoad};
  const std::uint32_t returnAndCheck[] = {kJumpRegister, kDivideCheck};
  ExpectRecord(Signal(SIGSEGV, SEGV_MAPERR, returnAndLoad).Accessing(0x10).Translated(),
               {codes::kAccessViolation, Address(returnAndLoad + 1), 0, 0x10}, "lw after jr");
  ExpectRecord(Signal(SIGSEGV, SEGV_ACCERR, branchAndStore).Accessing(0x20).Translated(),
               {codes::kAccessViolation, Address(branchAndStore + 1), 1, 0x20}, "sw after beq");
  ExpectRecord(Signal(SIGBUS, BUS_ADRERR, storeAndLoad).Accessing(0x30).Translated(),
               {codes::kAccessViolation, Address(storeAndLoad), 1, 0x30}, "sw, no branch");
  ExpectRecord(Signal(SIGTRAP, SI_KERNEL, returnAndCheck).Translated(),
               {codes::kIntegerDivideByZero, Address(returnAndCheck + 1)}, "teq after jr");
  // The delay slot's fetch failed: the branch before it was fetched.
  const std::uint32_t* slot = returnAndLoad + 1;
  ExpectRecord(Signal(SIGSEGV, SEGV_MAPERR, returnAndLoad).Accessing(Address(slot)).Translated(),
               {codes::kAccessViolation, Address(slot), 8, Address(slot)}, "slot unfetched");
}

// A fetch that faulted at the pc reads nothing there: the pc is unmapped.
TEST(Mips64FaultTranslation, AFetchFaultAtThePcIsReportedWithoutReadingIt) {
  const auto* unmapped = reinterpret_cast<const std::uint32_t*>(std::uintptr_t{0x12344});
  ExpectRecord(Signal(SIGSEGV, SEGV_MAPERR, unmapped).Accessing(0x12344).Translated(),
               {codes::kAccessViolation, 0x12344, 8, 0x12344}, "call to an unmapped address");
}

// The divide check is a division by zero at the teq, whichever signal brings
// it: SIGFPE from the kernel, SIGTRAP from qemu; the compiler's other traps
// are breakpoints, and the system coprocessor is privileged.
TEST(Mips64FaultTranslation, TheDivideCheckIsADivisionByZeroAtTheTrap) {
  const std::uint32_t check[] = {kDivideCheck};
  const std::uint32_t trap[] = {kTrap};
  const std::uint32_t readStatus[] = {kReadStatus};
  ExpectRecord(Signal(SIGFPE, FPE_INTDIV, check).Translated(),
               {codes::kIntegerDivideByZero, Address(check)}, "the kernel's SIGFPE");
  ExpectRecord(Signal(SIGTRAP, SI_KERNEL, check).Translated(),
               {codes::kIntegerDivideByZero, Address(check)}, "qemu's SIGTRAP");
  ExpectRecord(Signal(SIGTRAP, SI_KERNEL, trap).Translated(), {codes::kBreakpoint, Address(trap)},
               "teq zero, zero");
  ExpectRecord(Signal(SIGILL, ILL_ILLOPC, readStatus).Translated(),
               {codes::kPrivilegedInstruction, Address(readStatus)}, "mfc0");
}

struct Word {
  const char* assembly;
  std::uint32_t encoding;
};

TEST(Mips64Instructions, TheJumpsAndBranchesHaveADelaySlot) {
  const Word kBranches[] = {
      {"jr ra", 0x03e00008},  {"jalr t9", 0x0320f809}, {"j 0", 0x08000000},  {"jal 0", 0x0c000000},
      {"beq", 0x1085ffff},    {"bnez", 0x1480ffff},    {"blez", 0x1880ffff}, {"bgtz", 0x1c80ffff},
      {"beql", 0x5085ffff},   {"bltz", 0x0480ffff},    {"bgez", 0x0481ffff}, {"bltzal", 0x0490ffff},
      {"bgezal", 0x0491ffff}, {"bc1f", 0x4500ffff},    {"bc1t", 0x4501ffff},
  };
  const Word kOthers[] = {
      {"lw", kLoad},        {"sw", kStore},          {"addu", 0x00851021},  {"teq", kDivideCheck},
      {"teqi", 0x04ac0000}, {"syscall", 0x0000000c}, {"mfc0", kReadStatus}, {"ldc1", 0xd4800000},
  };
  for (const Word& word : kBranches)
    EXPECT_TRUE(mips64::HasDelaySlot(word.encoding)) << word.assembly;
  for (const Word& word : kOthers)
    EXPECT_FALSE(mips64::HasDelaySlot(word.encoding)) << word.assembly;
}

TEST(Mips64Instructions, WritesMemoryForEachStoreAndNoLoad) {
  const Word kStores[] = {
      {"sw", kStore},       {"sb", 0xa0820001},   {"sh", 0xa4820002},    {"sd", 0xfc820008},
      {"swl", 0xa8820000},  {"sdr", 0xb4820000},  {"sc", 0xe0820000},    {"scd", 0xf0820000},
      {"sdc1", 0xf4800000}, {"swc1", 0xe4800000}, {"swxc1", 0x4c850008},
  };
  const Word kLoads[] = {
      {"lw", kLoad},         {"ld", 0xdc820008},   {"lbu", 0x90820000},
      {"ll", 0xc0820000},    {"ldc1", 0xd4800000}, {"lwc1", 0xc4800000},
      {"ldxc1", 0x4c850001}, {"pref", 0xcc800000}, {"cache", 0xbc800000},
  };
  for (const Word& word : kStores)
    EXPECT_TRUE(mips64::WritesMemory(word.encoding)) << word.assembly;
  for (const Word& word : kLoads)
    EXPECT_FALSE(mips64::WritesMemory(word.encoding)) << word.assembly;
}

TEST(Mips64Instructions, ATrapsCodeIsReadFromEitherForm) {
  const std::pair<Word, long> kCases[] = {
      {{"teq a1, zero, 7", kDivideCheck}, 7},
      {{"teq zero, zero", kTrap}, 0},
      {{"tne a1, zero, 6", 0x00a001b6}, 6},
      {{"tge a0, a1, 7", 0x008501f0}, 7},
      {{"break 7", 0x0007000d}, 7},
      {{"break 6", 0x0006000d}, 6},
      {{"break", 0x0000000d}, 0},
      {{"teqi a1, 0", 0x04ac0000}, -1},
      {{"syscall", 0x0000000c}, -1},
      {{"lw", kLoad}, -1},
  };
  for (const auto& [word, code] : kCases) {
    EXPECT_EQ(mips64::TrapCode(word.encoding), code) << word.assembly;
  }
}

TEST(Mips64Instructions, PrivilegedAreTheSystemCoprocessorsAndCache) {
  const std::pair<Word, bool> kCases[] = {
      {{"mfc0", kReadStatus}, true},  {{"mtc0", 0x40886000}, true},
      {{"eret", 0x42000018}, true},   {{"di", 0x41606000}, true},
      {{"cache", 0xbc800000}, true},  {{"teq", kTrap}, false},
      {{"break", 0x0000000d}, false}, {{"reserved", 0x00000028}, false},
  };
  for (const auto& [word, privileged] : kCases) {
    EXPECT_EQ(mips64::IsPrivileged(word.encoding), privileged) << word.assembly;
  }
}

}  // namespace
}  // namespace coordentry::platform
