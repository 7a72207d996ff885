// The instructions that fault in user code on 64-bit MIPS, for the program that provokes each
// fault (tests/faults/provoke_fault.cpp).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
// The word is a reserved instruction (a SPECIAL function that release 2 leaves undefined).
#define COORDENTRY_ILLEGAL_INSTRUCTION ".word 0x00000028"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "break"

namespace coordentry::trap_instructions {

// Reads the status register of the system coprocessor.
inline void PrivilegedInstruction() { asm volatile("mfc0 $8, $12" ::: "$8"); }

}  // namespace coordentry::trap_instructions
