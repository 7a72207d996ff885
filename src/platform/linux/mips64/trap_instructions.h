// Linux + processor: the instructions that fault in user code on 64-bit MIPS,
// for the tests that meet each fault (tests/faults/: the program that
// provokes them, and the test of the fault contexts).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
// The word is a reserved instruction (a SPECIAL function that release 2 leaves undefined).
#define COORDENTRY_ILLEGAL_INSTRUCTION ".word 0x00000028"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "break"
// A frame of 24 KiB that never returns: its far end, 16 bytes past it, is
// touched while the stack pointer still marks the frame above, and only then
// is the frame taken and the next one called.
#define COORDENTRY_FAR_FRAME                                                                   \
  "1: li $12, 24592\n\tdsubu $12, $sp, $12\n\tsd $zero, 0($12)\n\tdaddiu $sp, $sp, -24576\n\t" \
  "bal 1b"

namespace coordentry::trap_instructions {

// Reads the status register of the system coprocessor.
inline void PrivilegedInstruction() { asm volatile("mfc0 $8, $12" ::: "$8"); }

}  // namespace coordentry::trap_instructions
