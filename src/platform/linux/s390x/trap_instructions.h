// Linux + processor: the instructions that fault in user code on IBM Z, for
// the program that provokes each fault (tests/faults/provoke_fault.cpp).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
// Opcode 0000 is undefined; 0001, also undefined, is the debuggers' breakpoint.
#define COORDENTRY_ILLEGAL_INSTRUCTION ".short 0x0000"
#define COORDENTRY_BREAKPOINT_INSTRUCTION ".short 0x0001"

namespace coordentry::trap_instructions {

// Sets the system mask.
inline void PrivilegedInstruction() { asm volatile("ssm 0(%%r15)" ::: "memory"); }

}  // namespace coordentry::trap_instructions
