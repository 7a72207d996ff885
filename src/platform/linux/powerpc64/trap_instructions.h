// The instructions that fault in user code on 64-bit POWER, for the program that provokes each
// fault (tests/faults/provoke_fault.cpp). The symbols mark the faulting instructions, whose offsets
// the reports must name.
#pragma once

namespace coordentry::trap_instructions {

// Primary opcode 0 is undefined.
[[gnu::noinline]] inline void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\t.long 0");
}
// Reads the machine state register.
inline void PrivilegedInstruction() { asm volatile("mfmsr 3" ::: "r3"); }
[[gnu::noinline]] inline void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\ttrap");
}

}  // namespace coordentry::trap_instructions
