// The instructions that fault in user code on x86 (32- and 64-bit), for the program that provokes
// each fault (tests/faults/provoke_fault.cpp). The symbols mark the faulting instructions, whose
// offsets the reports must name.
#pragma once

namespace coordentry::trap_instructions {

[[gnu::noinline]] inline void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\tud2");
}
inline void PrivilegedInstruction() { asm volatile("hlt"); }
[[gnu::noinline]] inline void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\tint3");
}

}  // namespace coordentry::trap_instructions
