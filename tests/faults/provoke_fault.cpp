// A test-only program: the fault subsystem as the product has it, made to
// meet each processor fault that the dialogue itself never meets. The fault
// is named by the first argument.
#include <csignal>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "fault/top_level.h"
// The processor's faulting instructions, from its folder of the platform.
#include "trap_instructions.h"

namespace {

volatile int gZero = 0;
volatile int gOne = 1;
volatile double gDoubleZero = 0.0;
volatile long double gExtendedZero = 0.0L;
volatile bool gDeeper = true;
// An address in the first page, which nothing maps.
int* volatile gUnmapped = reinterpret_cast<int*>(16);
// Code at an address of the first pages, which nothing maps either, aligned
// as every processor's instructions are.
void (*volatile gUnmappedCode)() = reinterpret_cast<void (*)()>(0x1230);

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
// The call itself succeeds; the fetch of the instruction it reaches faults.
void ExecuteUnmapped() { gUnmappedCode(); }
void StackOverflow() { gZero = Recurse(0); }
void CallOverflow() { CallDeeper(); }
// What the runtime's divide helper does for a division by zero where the
// processor has no trap for it (32-bit ARM): the program raises SIGFPE itself.
void DivideHelper() { std::raise(SIGFPE); }
// The symbols mark the faulting instructions, which the reports must name.
[[gnu::noinline]] void IllegalInstruction() {
  asm volatile(
      ".globl provoke_fault_illegal\n"
      "provoke_fault_illegal:\n\t" COORDENTRY_ILLEGAL_INSTRUCTION);
}
using coordentry::trap_instructions::PrivilegedInstruction;
[[gnu::noinline]] void Breakpoint() {
  asm volatile(
      ".globl provoke_fault_breakpoint\n"
      "provoke_fault_breakpoint:\n\t" COORDENTRY_BREAKPOINT_INSTRUCTION);
}
#if defined(COORDENTRY_COMPARE_AND_TRAP_INSTRUCTION)
// A trap on a condition, where the processor has one, marked as the others.
[[gnu::noinline]] void CompareAndTrap() {
  asm volatile(
      ".globl provoke_fault_compare_and_trap\n"
      "provoke_fault_compare_and_trap:\n\t" COORDENTRY_COMPARE_AND_TRAP_INSTRUCTION);
}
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
    {"execute-unmapped", ExecuteUnmapped},
    {"stack-overflow", StackOverflow},
    {"call-overflow", CallOverflow},
    {"divide-helper", DivideHelper},
    {"illegal-instruction", IllegalInstruction},
    {"privileged-instruction", PrivilegedInstruction},
    {"breakpoint", Breakpoint},
    {"compiler-trap", CompilerTrap},
#if defined(COORDENTRY_COMPARE_AND_TRAP_INSTRUCTION)
    {"compare-and-trap", CompareAndTrap},
#endif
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
