// What the 64-bit ARM decoder tells about a fault: read, write or fetch from
// the kernel's syndrome record or, without one (qemu's user-mode emulation),
// from the faulting instruction; and which instructions are privileged.
// Built for 64-bit ARM only.
#include <csignal>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/linux/aarch64/a64_instructions.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

struct Instruction {
  const char* assembly;
  std::uint32_t encoding;
  bool writes;
};

const Instruction kInstructions[] = {
    {"str w1, [x0]", 0xb9000001, true},
    {"ldr w1, [x0]", 0xb9400001, false},
    {"strb w1, [x0, #3]", 0x39000c01, true},
    {"ldrsw x1, [x0]", 0xb9800001, false},
    {"ldrsb w1, [x0]", 0x39c00001, false},
    {"str x1, [x0, x2]", 0xf8226801, true},
    {"ldur x1, [x0, #-8]", 0xf85f8001, false},
    {"str x1, [x0], #8", 0xf8008401, true},
    {"str q0, [x0]", 0x3d800000, true},
    {"ldr q0, [x0]", 0x3dc00000, false},
    {"str d0, [x0]", 0xfd000000, true},
    {"ldr d0, [x0]", 0xfd400000, false},
    {"stp x1, x2, [x0]", 0xa9000801, true},
    {"ldp x1, x2, [x0]", 0xa9400801, false},
    {"stp q0, q1, [x0, #-32]!", 0xadbf0400, true},
    {"ldxr x1, [x0]", 0xc85f7c01, false},
    {"stxr w3, x1, [x0]", 0xc8037c01, true},
    {"stlr x1, [x0]", 0xc89ffc01, true},
    {"ldar x1, [x0]", 0xc8dffc01, false},
    {"ldxp x1, x2, [x0]", 0xc87f0801, false},
    {"stxp w3, x1, x2, [x0]", 0xc8230801, true},
    {"casa x1, x2, [x0]", 0xc8e17c02, true},
    {"casp x2, x3, x4, x5, [x0]", 0x48227c04, true},
    {"ldadd x1, x2, [x0]", 0xf8210002, true},
    {"swp x1, x2, [x0]", 0xf8218002, true},
    {"ldapr x1, [x0]", 0xf8bfc001, false},
    {"ldraa x1, [x0]", 0xf8200401, false},
    {"stlur x1, [x0]", 0xd9000001, true},
    {"ldapur x1, [x0]", 0xd9400001, false},
    {"ldapursw x1, [x0]", 0x99800001, false},
    {"st1 {v0.16b}, [x0]", 0x4c007000, true},
    {"ld1 {v0.16b}, [x0]", 0x4c407000, false},
    {"st1 {v0.s}[1], [x0]", 0x0d009000, true},
    {"ld1 {v0.s}[1], [x0]", 0x0d409000, false},
    {"ldr x1, <literal>", 0x58000001, false},
    {"add x1, x2, x3", 0x8b030041, false},
};

TEST(Aarch64Instructions, WritesMemoryForEachLoadAndStoreForm) {
  for (const Instruction& instruction : kInstructions) {
    EXPECT_EQ(a64::WritesMemory(instruction.encoding), instruction.writes) << instruction.assembly;
  }
}

TEST(Aarch64Instructions, PrivilegedAreTheSystemInstructions) {
  const std::pair<std::uint32_t, bool> kCases[] = {
      {0xd50342df, true},   // msr daifset, #2
      {0xd5381000, true},   // mrs x0, sctlr_el1
      {0x00000000, false},  // udf #0
      {0xd4400000, false},  // hlt #0
      {0xd43e0000, false},  // brk #0xf000
  };
  for (auto [encoding, privileged] : kCases) {
    EXPECT_EQ(a64::IsSystemInstruction(encoding), privileged) << std::hex << encoding;
  }
}

// A fault's context laid out as the kernel does: the floating-point record,
// then, when given, the syndrome record, then the end.
class FaultContext {
 public:
  explicit FaultContext(std::uint32_t instruction) : instruction_(instruction) {
    std::memset(&context_, 0, sizeof context_);
    context_.uc_mcontext.pc = reinterpret_cast<std::uintptr_t>(&instruction_);
    context_.uc_mcontext.fault_address = 0x10;
    Append(_aarch64_ctx{FPSIMD_MAGIC, sizeof(fpsimd_context)});
  }

  void AddSyndrome(std::uint64_t syndrome) {
    esr_context record{{ESR_MAGIC, sizeof(esr_context)}, syndrome};
    std::memcpy(context_.uc_mcontext.__reserved + used_, &record, sizeof record);
    used_ += sizeof record;
  }

  void Append(_aarch64_ctx head) {
    std::memcpy(context_.uc_mcontext.__reserved + used_, &head, sizeof head);
    used_ += head.size;
  }

  void FetchFailed() { context_.uc_mcontext.fault_address = context_.uc_mcontext.pc; }

  // The access the decoder reads from the fault's signal.
  decoder::Access Access() const {
    return decoder::AccessOf(FaultSignal{SIGSEGV, info_, context_});
  }

  // Whether the decoder finds the faulting instruction privileged.
  bool Privileged() const {
    return decoder::IsPrivilegedInstruction(FaultSignal{SIGILL, info_, context_});
  }

 private:
  std::uint32_t instruction_;
  siginfo_t info_{};
  ucontext_t context_;
  std::size_t used_ = 0;
};

constexpr std::uint32_t kStore = 0xb9000001;  // str w1, [x0]
constexpr std::uint32_t kLoad = 0xb9400001;   // ldr w1, [x0]
constexpr std::uint64_t kDataAbort = std::uint64_t{0x24} << 26;
constexpr std::uint64_t kWrite = 1 << 6;
constexpr std::uint64_t kCacheMaintenance = 1 << 8;
constexpr std::uint64_t kInstructionAbort = std::uint64_t{0x20} << 26;

TEST(Aarch64Syndrome, DecidesWhenTheKernelGivesOne) {
  struct Case {
    const char* name;
    std::uint64_t syndrome;
    decoder::Access access;
  };
  const Case kCases[] = {
      {"data abort, write", kDataAbort | kWrite, decoder::Access::Write},
      {"data abort, read", kDataAbort, decoder::Access::Read},
      {"cache maintenance", kDataAbort | kWrite | kCacheMaintenance, decoder::Access::Read},
      {"instruction abort", kInstructionAbort | kWrite, decoder::Access::Fetch},
  };
  for (const Case& c : kCases) {
    // The instruction says the opposite: the syndrome must win.
    FaultContext fault(c.access == decoder::Access::Write ? kLoad : kStore);
    fault.AddSyndrome(c.syndrome);
    EXPECT_EQ(fault.Access(), c.access) << c.name;
  }
}

TEST(Aarch64Syndrome, WithoutOneTheInstructionDecides) {
  for (std::uint32_t instruction : {kStore, kLoad}) {
    FaultContext fault(instruction);
    fault.Append(_aarch64_ctx{0, 0});
    const decoder::Access expected = instruction == kStore ? decoder::Access::Write
                                                           : decoder::Access::Read;
    EXPECT_EQ(fault.Access(), expected) << std::hex << instruction;
  }
  // A record that claims more than the area holds ends the search.
  FaultContext broken(kStore);
  broken.Append(_aarch64_ctx{0x12345678, 8192});
  EXPECT_EQ(broken.Access(), decoder::Access::Write);
}

TEST(Aarch64Syndrome, AnInstructionThatCouldNotBeFetchedIsAFetch) {
  FaultContext fault(kStore);
  fault.FetchFailed();
  EXPECT_EQ(fault.Access(), decoder::Access::Fetch);
}

TEST(Aarch64Decoder, ThePrivilegeIsReadAtTheFaultingInstruction) {
  EXPECT_TRUE(FaultContext(0xd50342df).Privileged());  // msr daifset, #2
  EXPECT_FALSE(FaultContext(kStore).Privileged());
}

}  // namespace
}  // namespace coordentry::platform
