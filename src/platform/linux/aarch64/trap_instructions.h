// Linux + processor: the instructions that fault in user code on 64-bit ARM,
// for the tests that meet each fault (tests/faults/: the program that
// provokes them, and the test of the fault contexts).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
// The breakpoint's immediate is the one Windows gives its debug break.
#define COORDENTRY_ILLEGAL_INSTRUCTION "udf #0"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "brk #0xf000"
// A frame of 24 KiB that never returns: its far end, 16 bytes past it, is
// touched while the stack pointer still marks the frame above, and only then
// is the frame taken and the next one called.
#define COORDENTRY_FAR_FRAME \
  "1: mov x16, #24592\n\tsub x16, sp, x16\n\tstr xzr, [x16]\n\tsub sp, sp, #24576\n\tbl 1b"

namespace coordentry::trap_instructions {

// Masks interrupts, as cli would on x86.
inline void PrivilegedInstruction() { asm volatile("msr daifset, #2"); }

}  // namespace coordentry::trap_instructions
