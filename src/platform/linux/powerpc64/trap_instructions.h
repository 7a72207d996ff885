// Linux + processor: the instructions that fault in user code on 64-bit
// POWER, for the program that provokes each fault
// (tests/faults/provoke_fault.cpp).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
// Primary opcode 0 is undefined.
#define COORDENTRY_ILLEGAL_INSTRUCTION ".long 0"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "trap"

namespace coordentry::trap_instructions {

// Reads the machine state register.
inline void PrivilegedInstruction() { asm volatile("mfmsr 3" ::: "r3"); }

}  // namespace coordentry::trap_instructions
