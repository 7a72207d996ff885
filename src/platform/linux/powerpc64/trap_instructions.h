// Linux + processor: the instructions that fault in user code on 64-bit POWER,
// for the tests that meet each fault (tests/faults/: the program that
// provokes them, and the test of the fault contexts).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
// Primary opcode 0 is undefined.
#define COORDENTRY_ILLEGAL_INSTRUCTION ".long 0"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "trap"
// A frame of 24 KiB that never returns: its far end, 16 bytes past it, is
// touched while the stack pointer still marks the frame above, and only then
// is the frame taken and the next one called.
#define COORDENTRY_FAR_FRAME "1: li 0, 0\n\tstd 0, -24592(1)\n\taddi 1, 1, -24576\n\tbl 1b"

namespace coordentry::trap_instructions {

// Reads the machine state register.
inline void PrivilegedInstruction() { asm volatile("mfmsr 3" ::: "r3"); }

}  // namespace coordentry::trap_instructions
