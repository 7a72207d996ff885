// Linux + processor: the instructions that fault in user code on 64-bit ARM,
// for the program that provokes each fault (tests/faults/provoke_fault.cpp).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
// The breakpoint's immediate is the one Windows gives its debug break.
#define COORDENTRY_ILLEGAL_INSTRUCTION "udf #0"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "brk #0xf000"

namespace coordentry::trap_instructions {

// Masks interrupts, as cli would on x86.
inline void PrivilegedInstruction() { asm volatile("msr daifset, #2"); }

}  // namespace coordentry::trap_instructions
