// The instructions that fault in user code on IBM Z, for the program that provokes each fault
// (tests/faults/provoke_fault.cpp). The symbols mark the faulting instructions, whose offsets the
// reports must name.
#pragma once

namespace coordentry::trap_instructions {

// Opcode 0000 is undefined; 0001, also undefined, is the debuggers' breakpoint.
[[gnu::noinline]] inline void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\t.short 0x0000");
}
// Sets the system mask.
inline void PrivilegedInstruction() { asm volatile("ssm 0(%%r15)" ::: "memory"); }
[[gnu::noinline]] inline void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\t.short 0x0001");
}

}  // namespace coordentry::trap_instructions
