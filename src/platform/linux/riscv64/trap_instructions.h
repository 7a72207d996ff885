// Linux + processor: the instructions that fault in user code on 64-bit
// RISC-V, for the program that provokes each fault
// (tests/faults/provoke_fault.cpp).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
#define COORDENTRY_ILLEGAL_INSTRUCTION "unimp"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "ebreak"

namespace coordentry::trap_instructions {

// Reads the supervisor's status register.
inline void PrivilegedInstruction() { asm volatile("csrr t0, sstatus" ::: "t0"); }

}  // namespace coordentry::trap_instructions
