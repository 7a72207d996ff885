// The instructions that fault in user code on 64-bit RISC-V, for the program that provokes each
// fault (tests/faults/provoke_fault.cpp). The symbols mark the faulting instructions, whose offsets
// the reports must name.
#pragma once

namespace coordentry::trap_instructions {

[[gnu::noinline]] inline void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\tunimp");
}
// Reads the supervisor's status register.
inline void PrivilegedInstruction() { asm volatile("csrr t0, sstatus" ::: "t0"); }
[[gnu::noinline]] inline void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\tebreak");
}

}  // namespace coordentry::trap_instructions
