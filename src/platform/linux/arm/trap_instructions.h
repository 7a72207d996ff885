// Linux + processor: the instructions that fault in user code on 32-bit ARM,
// for the tests that meet each fault (tests/faults/: the program that
// provokes them, and the test of the fault contexts).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
#define COORDENTRY_ILLEGAL_INSTRUCTION "udf #0"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "bkpt #0"
// A frame of 24 KiB that never returns: its far end, 16 bytes past it, is
// touched while the stack pointer still marks the frame above, and only then
// is the frame taken and the next one called.
// In either instruction set.
#define COORDENTRY_FAR_FRAME                                                          \
  "1: mov r12, #24576\n\tadd r12, r12, #16\n\tsub r12, sp, r12\n\tstr r12, [r12]\n\t" \
  "sub sp, sp, #24576\n\tbl 1b"

namespace coordentry::trap_instructions {

// Reads the system control register.
inline void PrivilegedInstruction() { asm volatile("mrc p15, 0, r0, c1, c0, 0" ::: "r0"); }

}  // namespace coordentry::trap_instructions
