// The instructions that fault in user code on 64-bit ARM, for the program that provokes each fault
// (tests/faults/provoke_fault.cpp). The symbols mark the faulting instructions, whose offsets the
// reports must name.
#pragma once

namespace coordentry::trap_instructions {

[[gnu::noinline]] inline void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\tudf #0");
}
// Masks interrupts, as cli would on x86.
inline void PrivilegedInstruction() { asm volatile("msr daifset, #2"); }
// The immediate that Windows gives its debug break.
[[gnu::noinline]] inline void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\tbrk #0xf000");
}

}  // namespace coordentry::trap_instructions
