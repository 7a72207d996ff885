// What the decoders of the processors without a fault syndrome (or whose
// emulator saves none) read from the faulting instruction: whether it
// writes memory, whether user code may run it, and on IBM Z the addresses
// its operands name. Words as the assemblers of Debian's cross binutils
// encode them; the decoders read plain words, so they run on any machine.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/arm/instructions.h"
#include "platform/linux/powerpc64/instructions.h"
#include "platform/linux/riscv64/instructions.h"
#include "platform/linux/s390x/instructions.h"

namespace coordentry::platform {
namespace {

// One row of an expectation table: an instruction word and the answers its decoder must give. Rows
// are filled by position, so the field order here must match every table that uses the type.
struct Word {
  // Used only as the label of a failed expectation; the decoders see the number, never this text.
  const char* assembly;
  // A 16-bit RISC-V instruction sits in the low half with zeros above it, as in 0xc10c. The Thumb
  // table packs its halfwords its own way, and its test takes them apart again.
  std::uint32_t encoding;
  // Means a write to memory, not to a register: a load is false, while a store-conditional or an
  // atomic read-modify-write such as amoadd.d is true.
  bool writes;
  bool privileged;
};

const Word kRiscv64[] = {
    {"sw a1, 0(a0)", 0x00b52023, true, false},
    {"sd a1, 8(sp)", 0x00b13423, true, false},
    {"lw a1, 0(a0)", 0x00052583, false, false},
    {"ld a1, 8(a0)", 0x00853583, false, false},
    {"fsd fa0, 0(a0)", 0x00a53027, true, false},
    {"fld fa0, 0(a0)", 0x00053507, false, false},
    {"c.sw a1, 0(a0)", 0xc10c, true, false},
    {"c.sdsp a1, 8(sp)", 0xe42e, true, false},
    {"c.fsd fa0, 0(a0)", 0xa108, true, false},
    {"c.lw a1, 0(a0)", 0x410c, false, false},
    {"c.ldsp a1, 8(sp)", 0x65a2, false, false},
    {"c.fld fa0, 0(a0)", 0x2108, false, false},
    {"lr.w a1, (a0)", 0x100525af, false, false},
    {"sc.w a2, a1, (a0)", 0x18b5262f, true, false},
    {"amoadd.d a2, a1, (a0)", 0x00b5362f, true, false},
    {"vse8.v v1, (a0)", 0x020500a7, true, false},
    {"vle8.v v1, (a0)", 0x02050087, false, false},
    {"csrr t0, sstatus", 0x100022f3, false, true},
    {"csrw mstatus, t0", 0x30029073, false, true},
    {"sret", 0x10200073, false, true},
    {"mret", 0x30200073, false, true},
    {"wfi", 0x10500073, false, true},
    {"sfence.vma", 0x12000073, false, true},
    {"csrr t0, cycle", 0xc00022f3, false, false},
    {"frflags t0", 0x001022f3, false, false},
    {"ecall", 0x00000073, false, false},
    {"ebreak", 0x00100073, false, false},
    {"c.ebreak", 0x9002, false, false},
    {"unimp", 0xc0001073, false, false},
    {"c.addi a0, 1", 0x0505, false, false},
};

// Puts every word to both decoders, so a store must also be denied as privileged and a privileged
// instruction denied as a write. EXPECT keeps the loop going, and one run reports every row that
// fails.
TEST(Riscv64Instructions, WritesAndPrivilege) {
  for (const Word& w : kRiscv64) {
    EXPECT_EQ(riscv64::WritesMemory(w.encoding), w.writes) << w.assembly;
    EXPECT_EQ(riscv64::IsPrivileged(w.encoding), w.privileged) << w.assembly;
  }
}

const Word kPowerpc64[] = {
    {"stw r4, 0(r3)", 0x90830000, true, false},
    {"lwz r4, 0(r3)", 0x80830000, false, false},
    {"stb r4, 1(r3)", 0x98830001, true, false},
    {"lbz r4, 1(r3)", 0x88830001, false, false},
    {"sth r4, 2(r3)", 0xb0830002, true, false},
    {"std r4, 8(r3)", 0xf8830008, true, false},
    {"stdu r1, -32(r1)", 0xf821ffe1, true, false},
    {"ld r4, 8(r3)", 0xe8830008, false, false},
    // Big-endian code only, as the assembler of either byte order gives it.
    {"stmw r30, 8(r1)", 0xbfc10008, true, false},
    {"lmw r30, 8(r1)", 0xbbc10008, false, false},
    {"stfd f1, 0(r3)", 0xd8230000, true, false},
    {"lfd f1, 0(r3)", 0xc8230000, false, false},
    {"stwx r4, r3, r5", 0x7c83292e, true, false},
    {"lwzx r4, r3, r5", 0x7c83282e, false, false},
    {"stdx r4, r3, r5", 0x7c83292a, true, false},
    {"stdcx. r4, r3, r5", 0x7c8329ad, true, false},
    {"ldarx r4, r3, r5", 0x7c8328a8, false, false},
    {"stvx v2, r3, r5", 0x7c4329ce, true, false},
    {"lvx v2, r3, r5", 0x7c4328ce, false, false},
    {"stxvd2x vs2, r3, r5", 0x7c432f98, true, false},
    {"lxvd2x vs2, r3, r5", 0x7c432e98, false, false},
    {"dcbz r3, r5", 0x7c032fec, true, false},
    {"stxv vs2, 16(r3)", 0xf4430015, true, false},
    {"lxv vs2, 16(r3)", 0xf4430011, false, false},
    {"stxsd v2, 8(r3)", 0xf443000a, true, false},
    {"lxsd v2, 8(r3)", 0xe443000a, false, false},
    {"addi r3, r3, 1", 0x38630001, false, false},
};

// Compares the write answer alone; the privileged column is false throughout this table and takes
// no part.
TEST(Powerpc64Instructions, Writes) {
  for (const Word& w : kPowerpc64) {
    EXPECT_EQ(powerpc64::WritesMemory(w.encoding), w.writes) << w.assembly;
  }
}

const Word kArm[] = {
    {"str r1, [r0]", 0xe5801000, true, false},
    {"ldr r1, [r0]", 0xe5901000, false, false},
    {"strb r1, [r0, #1]", 0xe5c01001, true, false},
    {"strh r1, [r0, #2]", 0xe1c010b2, true, false},
    {"ldrh r1, [r0, #2]", 0xe1d010b2, false, false},
    {"strh r1, [r0, r2]", 0xe18010b2, true, false},
    {"ldrsb r1, [r0, r2]", 0xe19010d2, false, false},
    {"ldrsh r1, [r0, #2]", 0xe1d010f2, false, false},
    {"str r1, [r0, r2]", 0xe7801002, true, false},
    {"strb r1, [r0, r2]", 0xe7c01002, true, false},
    {"push {r4, lr}", 0xe92d4010, true, false},
    {"pop {r4, pc}", 0xe8bd8010, false, false},
    {"strd r2, [r0]", 0xe1c020f0, true, false},
    {"ldrd r2, [r0]", 0xe1c020d0, false, false},
    {"strex r3, r1, [r0]", 0xe1803f91, true, false},
    {"ldrex r1, [r0]", 0xe1901f9f, false, false},
    {"swp r1, r2, [r0]", 0xe1001092, true, false},
    {"vstr d0, [r0]", 0xed800b00, true, false},
    {"vldr d0, [r0]", 0xed900b00, false, false},
    {"vpush {d8}", 0xed2d8b02, true, false},
    {"vst1.8 {d0}, [r0]", 0xf400070f, true, false},
    {"vld1.8 {d0}, [r0]", 0xf420070f, false, false},
    {"mul r0, r1, r2", 0xe0000291, false, false},
    {"mrc p15, 0, r0, c1, c0, 0", 0xee110f10, false, true},
    {"mcr p15, 0, r0, c7, c5, 4", 0xee070f95, false, true},
    {"mrrc p15, 0, r0, r1, c14", 0xec510f0e, false, true},
    // A data operation of a system coprocessor transfers nothing: undefined,
    // not privileged.
    {"cdp p15, 0, c1, c0, c0, 0", 0xee001f00, false, false},
    {"cdp p14, 1, c2, c3, c4, 5", 0xee132ea4, false, false},
    {"vmrs r0, fpscr", 0xeef10a10, false, false},
    {"udf #0", 0xe7f000f0, false, false},
    {"add r0, r0, #1", 0xe2800001, false, false},
};

// Covers the 32-bit ARM encodings only. Thumb code has separate decoder functions, because the
// same bits mean other instructions there.
TEST(ArmInstructions, WritesAndPrivilegeInArmCode) {
  for (const Word& w : kArm) {
    EXPECT_EQ(arm::ArmWritesMemory(w.encoding), w.writes) << w.assembly;
    EXPECT_EQ(arm::ArmIsPrivileged(w.encoding), w.privileged) << w.assembly;
  }
}

// A Thumb instruction: its first halfword in the high half of the
// encoding, the second (of a wide one) in the low half; a narrow one alone.
const Word kThumb[] = {
    {"str r1, [r0]", 0x6001, true, false},
    {"ldr r1, [r0]", 0x6801, false, false},
    {"strb r1, [r0, #1]", 0x7041, true, false},
    {"ldrb r1, [r0, #1]", 0x7841, false, false},
    {"strh r1, [r0, #2]", 0x8041, true, false},
    {"ldrh r1, [r0, #2]", 0x8841, false, false},
    {"str r1, [r0, r2]", 0x5081, true, false},
    {"strh r1, [r0, r2]", 0x5281, true, false},
    {"strb r1, [r0, r2]", 0x5481, true, false},
    {"ldrsb r1, [r0, r2]", 0x5681, false, false},
    {"ldr r1, [r0, r2]", 0x5881, false, false},
    {"str r1, [sp, #4]", 0x9101, true, false},
    {"ldr r1, [sp, #4]", 0x9901, false, false},
    {"push {r4, lr}", 0xb510, true, false},
    {"pop {r4, pc}", 0xbd10, false, false},
    {"stmia r0!, {r1, r2}", 0xc006, true, false},
    {"ldmia r0!, {r1, r2}", 0xc806, false, false},
    {"ldr r1, [pc, #4]", 0x4901, false, false},
    {"str.w r1, [r0, #4095]", 0xf8c01fff, true, false},
    {"ldr.w r1, [r0, #4095]", 0xf8d01fff, false, false},
    {"str.w r1, [r0, #-4]", 0xf8401c04, true, false},
    {"ldrsh.w r1, [r0, #2]", 0xf9b01002, false, false},
    {"strd r1, r2, [r0]", 0xe9c01200, true, false},
    {"ldrd r1, r2, [r0]", 0xe9d01200, false, false},
    {"strex r3, r1, [r0]", 0xe8401300, true, false},
    {"ldrex r1, [r0]", 0xe8501f00, false, false},
    {"stmdb r0, {r1-r5}", 0xe900003e, true, false},
    {"vstr d0, [r0]", 0xed800b00, true, false},
    {"vldr d0, [r0]", 0xed900b00, false, false},
    {"vpush {d8}", 0xed2d8b02, true, false},
    {"vst1.8 {d0}, [r0]", 0xf900070f, true, false},
    {"vld1.8 {d0}, [r0]", 0xf920070f, false, false},
    {"mrc p15, 0, r0, c1, c0, 0", 0xee110f10, false, true},
    {"mcr p15, 0, r0, c7, c5, 4", 0xee070f95, false, true},
    {"mrrc p15, 0, r0, r1, c14", 0xec510f0e, false, true},
    {"cdp p15, 0, c1, c0, c0, 0", 0xee001f00, false, false},
    {"cdp p14, 1, c2, c3, c4, 5", 0xee132ea4, false, false},
    {"vmrs r0, fpscr", 0xeef10a10, false, false},
    {"udf #0", 0xde00, false, false},
    {"bkpt #0", 0xbe00, false, false},
    {"add.w r0, r0, #1", 0xf1000001, false, false},
};

TEST(ArmInstructions, WritesAndPrivilegeInThumbCode) {
  for (const Word& w : kThumb) {
    // The size of the number is enough to tell the two forms apart, since the first halfword of a
    // wide instruction is never zero.
    const bool wide = w.encoding > 0xFFFF;
    // For example, 0xf8c01fff gives 0xf8c0 and then 0x1fff, while the narrow 0x6001 gives 0x6001
    // and a second halfword of 0.
    const std::uint32_t first = wide ? w.encoding >> 16 : w.encoding;
    const std::uint32_t second = wide ? w.encoding & 0xFFFF : 0;
    // An assertion rather than an expectation: if the decoder disagrees about the width, the
    // answers below would rest on a wrong split, so the test ends at that row.
    ASSERT_EQ(arm::IsWideThumb(first), wide) << w.assembly;
    EXPECT_EQ(arm::ThumbWritesMemory(first, second), w.writes) << w.assembly;
    EXPECT_EQ(arm::ThumbIsPrivileged(first, second), w.privileged) << w.assembly;
  }
}

// An IBM Z instruction at 0x1000, with register n holding n * 0x100 (0 for
// register 0), and the addresses its operands name.
struct ZInstruction {
  const char* assembly;
  // In memory order, and exactly as many as the instruction has: the size of this list is also the
  // expected length.
  std::vector<std::uint8_t> bytes;
  bool writes;
  bool privileged;
  // In the order the instruction names them, so mvc lists its destination 0x200 before its source
  // 0x310.
  std::vector<std::uint64_t> operands;
};

// The addresses follow from the register values. In "l", index 2, base 3 and displacement 0x10
// give 0x200 + 0x300 + 0x10 = 0x510. The long displacement of stg has its high byte after the low
// twelve bits: 0xff and 0xff8 make 0xffff8, which is -8 in twenty signed bits, hence 0x2f8.
// Relative operands count halfwords from the instruction itself: 8 in strl means 16 bytes, so
// 0x1000 becomes 0x1010.
const ZInstruction kS390x[] = {
    {"l %r1, 16(%r2,%r3)", {0x58, 0x12, 0x30, 0x10}, false, false, {0x510}},
    {"st %r1, 16(%r2,%r3)", {0x50, 0x12, 0x30, 0x10}, true, false, {0x510}},
    {"mvhi 8(%r3), 1", {0xe5, 0x4c, 0x30, 0x08, 0x00, 0x01}, true, false, {0x308}},
    {"mvi 4(%r3), 1", {0x92, 0x01, 0x30, 0x04}, true, false, {0x304}},
    {"cli 4(%r3), 1", {0x95, 0x01, 0x30, 0x04}, false, false, {0x304}},
    {"stg %r1, -8(%r3)", {0xe3, 0x10, 0x3f, 0xf8, 0xff, 0x24}, true, false, {0x2f8}},
    {"lg %r1, 524287(%r2,%r3)",
     {0xe3, 0x12, 0x3f, 0xff, 0x7f, 0x04},
     false,
     false,
     {0x500 + 524287}},
    {"stmg %r6, %r15, 48(%r15)", {0xeb, 0x6f, 0xf0, 0x30, 0x00, 0x24}, true, false, {0xf30}},
    {"lmg %r6, %r15, 48(%r15)", {0xeb, 0x6f, 0xf0, 0x30, 0x00, 0x04}, false, false, {0xf30}},
    {"mvc 0(8,%r2), 16(%r3)", {0xd2, 0x07, 0x20, 0x00, 0x30, 0x10}, true, false, {0x200, 0x310}},
    {"clc 0(8,%r2), 16(%r3)", {0xd5, 0x07, 0x20, 0x00, 0x30, 0x10}, false, false, {0x200, 0x310}},
    {"strl %r1, .+16", {0xc4, 0x1f, 0x00, 0x00, 0x00, 0x08}, true, false, {0x1010}},
    {"lrl %r1, .+16", {0xc4, 0x1d, 0x00, 0x00, 0x00, 0x08}, false, false, {0x1010}},
    {"std %f0, 8(%r3)", {0x60, 0x00, 0x30, 0x08}, true, false, {0x308}},
    {"ld %f0, 8(%r3)", {0x68, 0x00, 0x30, 0x08}, false, false, {0x308}},
    {"stdy %f0, -8(%r3)", {0xed, 0x00, 0x3f, 0xf8, 0xff, 0x67}, true, false, {0x2f8}},
    {"vst %v1, 16(%r2,%r3)", {0xe7, 0x12, 0x30, 0x10, 0x00, 0x0e}, true, false, {0x510}},
    {"vl %v1, 16(%r2,%r3)", {0xe7, 0x12, 0x30, 0x10, 0x00, 0x06}, false, false, {0x510}},
    {"laa %r1, %r2, 0(%r3)", {0xeb, 0x12, 0x30, 0x00, 0x00, 0xf8}, true, false, {0x300}},
    {"ssm 0(%r15)", {0x80, 0x00, 0xf0, 0x00}, false, true, {}},
    {"lpsw 0(%r15)", {0x82, 0x00, 0xf0, 0x00}, false, true, {}},
    {"stidp 0(%r15)", {0xb2, 0x02, 0xf0, 0x00}, false, true, {}},
    {"stck 0(%r15)", {0xb2, 0x05, 0xf0, 0x00}, false, false, {}},
    {"lctlg %c0, %c0, 0(%r15)", {0xeb, 0x00, 0xf0, 0x00, 0x00, 0x2f}, false, true, {0xf00}},
    {"ar %r1, %r2", {0x1a, 0x12}, false, false, {}},
};

// Runs each row through all the decoders, then checks the breakpoint pattern by itself, as no row
// of the table is one.
TEST(S390xInstructions, LengthWritesPrivilegeAndOperands) {
  std::uint64_t registers[16];
  // Distinct values make a mixed-up base or index show in the sum. Zero in register 0 agrees with
  // the architecture, where a base or index field of 0 adds nothing.
  for (unsigned n = 0; n < 16; ++n) registers[n] = n * 0x100;
  for (const ZInstruction& z : kS390x) {
    std::vector<std::uint8_t> code = z.bytes;
    // Zero-fills up to six bytes, the longest instruction, so a decoder may look at later bytes of
    // a short one: "ar" has two of its own and gets four zeros.
    code.resize(6);  // what follows in memory
    // The first byte settles the length through its top two bits: 0x1a gives 2, 0x58 gives 4 and
    // 0xe3 gives 6.
    EXPECT_EQ(s390x::Length(code[0]), z.bytes.size()) << z.assembly;
    EXPECT_EQ(s390x::WritesFirstOperand(code.data()), z.writes) << z.assembly;
    EXPECT_EQ(s390x::IsPrivileged(code.data()), z.privileged) << z.assembly;
    EXPECT_FALSE(s390x::IsBreakpoint(code.data())) << z.assembly;
    const s390x::Operands operands = s390x::OperandsOf(code.data(), 0x1000, registers);
    // Must stay below the other checks, which apply to these rows too; only the address comparison
    // is skipped.
    if (z.operands.empty()) continue;  // named some other way, or none
    // Comparing whole vectors checks the count as well as each address, so an extra or missing
    // operand fails.
    EXPECT_EQ(std::vector<std::uint64_t>(operands.address, operands.address + operands.count),
              z.operands)
        << z.assembly;
  }
  // Both begin with a zero byte, so the second byte has to decide. The arrays hold two bytes, so
  // IsBreakpoint must not read further.
  const std::uint8_t breakpoint[] = {0x00, 0x01}, undefined[] = {0x00, 0x00};
  EXPECT_TRUE(s390x::IsBreakpoint(breakpoint));
  EXPECT_FALSE(s390x::IsBreakpoint(undefined));
}

}  // namespace
}  // namespace coordentry::platform
