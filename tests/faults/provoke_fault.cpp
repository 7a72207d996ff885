// A test-only program: the fault subsystem as the product has it, made to
// meet each processor fault that the dialogue itself never meets. The fault
// is named by the first argument.
#include <csignal>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "fault/top_level.h"

namespace {

volatile int gZero = 0;
volatile int gOne = 1;
volatile double gDoubleZero = 0.0;
volatile long double gExtendedZero = 0.0L;
volatile bool gDeeper = true;
// An address in the first page, which nothing maps.
int* volatile gUnmapped = reinterpret_cast<int*>(16);

[[gnu::noinline]] int Recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return gDeeper ? Recurse(depth + 1) + frame[0] : 0;
}

volatile int gCalls = 0;

// A frame of nothing but what a call pushes (the return address, or the
// frame record on 64-bit ARM): the stack runs out at a push, just below the
// stack pointer, not at a store into a frame above it.
[[gnu::noinline]] void CallDeeper() {
  if (gDeeper) CallDeeper();
  gCalls = gCalls + 1;  // work after the call, so that it is no jump
}

void IntegerDivide() { gZero = gOne / gZero; }
void ReadViolation() { gZero = *static_cast<volatile int*>(gUnmapped); }
void WriteViolation() { *static_cast<volatile int*>(gUnmapped) = 1; }
void StackOverflow() { gZero = Recurse(0); }
void CallOverflow() { CallDeeper(); }
// What the runtime's divide helper does for a division by zero where the
// processor has no trap for it (32-bit ARM): the program raises SIGFPE itself.
void DivideHelper() { std::raise(SIGFPE); }
#if defined(__i386__) || defined(__x86_64__)
// The symbols mark the faulting instructions, which the reports must name.
[[gnu::noinline]] void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\tud2");
}
void PrivilegedInstruction() { asm volatile("hlt"); }
[[gnu::noinline]] void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\tint3");
}
#elif defined(__aarch64__)
[[gnu::noinline]] void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\tudf #0");
}
// Masks interrupts, as cli would on x86.
void PrivilegedInstruction() { asm volatile("msr daifset, #2"); }
// The immediate that Windows gives its debug break.
[[gnu::noinline]] void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\tbrk #0xf000");
}
#elif defined(__riscv)
[[gnu::noinline]] void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\tunimp");
}
// Reads the supervisor's status register.
void PrivilegedInstruction() { asm volatile("csrr t0, sstatus" ::: "t0"); }
[[gnu::noinline]] void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\tebreak");
}
#elif defined(__s390x__)
// Opcode 0000 is undefined; 0001, also undefined, is the debuggers' breakpoint.
[[gnu::noinline]] void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\t.short 0x0000");
}
// Sets the system mask.
void PrivilegedInstruction() { asm volatile("ssm 0(%%r15)" ::: "memory"); }
[[gnu::noinline]] void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\t.short 0x0001");
}
#elif defined(__arm__)
[[gnu::noinline]] void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\tudf #0");
}
// Reads the system control register.
void PrivilegedInstruction() { asm volatile("mrc p15, 0, r0, c1, c0, 0" ::: "r0"); }
[[gnu::noinline]] void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\tbkpt #0");
}
#elif defined(__powerpc64__)
// Primary opcode 0 is undefined.
[[gnu::noinline]] void IllegalInstruction() {
  asm volatile(".globl provoke_fault_illegal\nprovoke_fault_illegal:\n\t.long 0");
}
// Reads the machine state register.
void PrivilegedInstruction() { asm volatile("mfmsr 3" ::: "r3"); }
[[gnu::noinline]] void Breakpoint() {
  asm volatile(".globl provoke_fault_breakpoint\nprovoke_fault_breakpoint:\n\ttrap");
}
#else
#error "no illegal, privileged or breakpoint instruction for this processor"
#endif
// The compiler's own trap, on a condition: ud2 on x86, a compare-and-trap on
// IBM Z (which arrives with the signal code of a process's signal), a
// conditional trap or a breakpoint elsewhere.
void CompilerTrap() {
  if (gOne != 0) __builtin_trap();
}
void DoubleDivide() { gDoubleZero = 1.0 / gDoubleZero; }
void ExtendedDivide() { gExtendedZero = 1.0L / gExtendedZero; }
void ExtendedInvalid() { gExtendedZero = gExtendedZero / gExtendedZero; }
#if defined(__linux__)
// A page mapped from an empty file has nothing behind it: SIGBUS.
void BusError() {
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, memfd_create("empty", 0), 0);
  gZero = *static_cast<volatile int*>(page);
}
#endif

struct Provocation {
  const char* name;
  void (*run)();
};

constexpr Provocation kProvocations[] = {
    {"integer-divide", IntegerDivide},
    {"read-violation", ReadViolation},
    {"write-violation", WriteViolation},
    {"stack-overflow", StackOverflow},
    {"call-overflow", CallOverflow},
    {"divide-helper", DivideHelper},
    {"illegal-instruction", IllegalInstruction},
    {"privileged-instruction", PrivilegedInstruction},
    {"breakpoint", Breakpoint},
    {"compiler-trap", CompilerTrap},
    {"double-divide", DoubleDivide},
    {"extended-divide", ExtendedDivide},
    {"extended-invalid", ExtendedInvalid},
#if defined(__linux__)
    {"bus-error", BusError},
#endif
};

void (*gChosen)() = nullptr;

void RunChosen() { gChosen(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (const Provocation& provocation : kProvocations) {
    if (std::strcmp(argv[1], provocation.name) == 0) gChosen = provocation.run;
  }
  if (gChosen == nullptr) return 2;
  coordentry::StartUp();
  coordentry::RunUnderTopLevelFaultHandler(RunChosen);
}
