// Linux + processor: the instructions that fault in user code on x86 (32- and 64-bit),
// for the tests that meet each fault (tests/faults/: the program that
// provokes them, and the test of the fault contexts).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
#define COORDENTRY_ILLEGAL_INSTRUCTION "ud2"
#define COORDENTRY_BREAKPOINT_INSTRUCTION "int3"
// A frame of 24 KiB that never returns: its far end, 16 bytes past it, is
// touched while the stack pointer still marks the frame above, and only then
// is the frame taken and the next one called.
#if defined(__x86_64__)
#define COORDENTRY_FAR_FRAME "1: movq $0, -24592(%rsp)\n\tsubq $24576, %rsp\n\tcall 1b"
#else
#define COORDENTRY_FAR_FRAME "1: movl $0, -24592(%esp)\n\tsubl $24576, %esp\n\tcall 1b"
#endif

namespace coordentry::trap_instructions {

inline void PrivilegedInstruction() { asm volatile("hlt"); }

}  // namespace coordentry::trap_instructions
