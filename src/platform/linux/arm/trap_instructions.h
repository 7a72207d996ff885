// The instructions that fault in user code on 32-bit ARM, for the program that provokes each fault
// (tests/faults/provoke_fault.cpp). The symbols mark the faulting instructions, whose offsets the
// reports must name.
#pragma once

namespace coordentry::trap_instructions {

[[gnu::noinline]] inline void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\tudf #0");
}
// Reads the system control register.
inline void PrivilegedInstruction() { asm volatile("mrc p15, 0, r0, c1, c0, 0" ::: "r0"); }
[[gnu::noinline]] inline void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\tbkpt #0");
}

}  // namespace coordentry::trap_instructions
