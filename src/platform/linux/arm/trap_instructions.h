// Linux + processor: the instructions that fault in user code on 32-bit ARM,
// for the program that provokes each fault (tests/faults/provoke_fault.cpp).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
#define COORDENTRY_ILLEGAL_INSTRUCTION "udf #0"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "bkpt #0"

namespace coordentry::trap_instructions {

// Reads the system control register.
inline void PrivilegedInstruction() { asm volatile("mrc p15, 0, r0, c1, c0, 0" ::: "r0"); }

}  // namespace coordentry::trap_instructions
