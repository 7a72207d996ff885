// Linux + processor: the instructions that fault in user code on 64-bit RISC-V,
// for the tests that meet each fault (tests/faults/: the program that
// provokes them, and the test of the fault contexts).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
#define COORDENTRY_ILLEGAL_INSTRUCTION "unimp"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "ebreak"
// A frame of 24 KiB that never returns: its far end, 16 bytes past it, is
// touched while the stack pointer still marks the frame above, and only then
// is the frame taken and the next one called.
#define COORDENTRY_FAR_FRAME                                                                  \
  "1: li t0, 24592\n\tsub t0, sp, t0\n\tsd zero, 0(t0)\n\tli t1, 24576\n\tsub sp, sp, t1\n\t" \
  "jal ra, 1b"

namespace coordentry::trap_instructions {

// Reads the supervisor's status register.
inline void PrivilegedInstruction() { asm volatile("csrr t0, sstatus" ::: "t0"); }

}  // namespace coordentry::trap_instructions
