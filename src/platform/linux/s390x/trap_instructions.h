// Linux + processor: the instructions that fault in user code on IBM Z,
// for the tests that meet each fault (tests/faults/: the program that
// provokes them, and the test of the fault contexts).
#pragma once

// As assembler text, which the program places at the symbols that mark them.
// Opcode 0000 is undefined; 0001, also undefined, is the debuggers' breakpoint.
#define COORDENTRY_ILLEGAL_INSTRUCTION ".short 0x0000"
#define COORDENTRY_BREAKPOINT_INSTRUCTION ".short 0x0001"
// A compare-and-trap whose condition holds: a register equal to itself.
#define COORDENTRY_COMPARE_AND_TRAP_INSTRUCTION "crte %r0, %r0"
// A frame of 24 KiB that never returns: its far end, 16 bytes past it, is
// touched while the stack pointer still marks the frame above, and only then
// is the frame taken and the next one called.
#define COORDENTRY_FAR_FRAME \
  "1: lay %r1, -24592(%r15)\n\tmvghi 0(%r1), 0\n\taghi %r15, -24576\n\tbrasl %r14, 1b"

namespace coordentry::trap_instructions {

// Sets the system mask.
inline void PrivilegedInstruction() { asm volatile("ssm 0(%%r15)" ::: "memory"); }

}  // namespace coordentry::trap_instructions
