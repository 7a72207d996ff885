// Linux + processor: the instructions that fault in user code on x86 (32- and
// 64-bit), for the program that provokes each fault
// (tests/faults/provoke_fault.cpp).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
#define COORDENTRY_ILLEGAL_INSTRUCTION "ud2"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "int3"

namespace coordentry::trap_instructions {

inline void PrivilegedInstruction() { asm volatile("hlt"); }

}  // namespace coordentry::trap_instructions
