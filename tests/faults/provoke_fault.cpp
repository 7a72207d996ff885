// A test-only program: the fault subsystem as the product has it, made to
// meet each processor fault that the dialogue itself never meets. The fault
// is named by the first argument.
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "dialogue/check_io.h"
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

void IntegerDivide() { gZero = gOne / gZero; }
void ReadViolation() { gZero = *static_cast<volatile int*>(gUnmapped); }
void WriteViolation() { *static_cast<volatile int*>(gUnmapped) = 1; }
void StackOverflow() { gZero = Recurse(0); }
#if defined(__i386__) || defined(__x86_64__)
void IllegalInstruction() { __builtin_trap(); }
void PrivilegedInstruction() { asm volatile("hlt"); }
void Breakpoint() { asm volatile("int3"); }
#elif defined(__aarch64__)
void IllegalInstruction() { asm volatile("udf #0"); }
// Masks interrupts, as cli would on x86.
void PrivilegedInstruction() { asm volatile("msr daifset, #2"); }
// The immediate that Windows gives its debug break.
void Breakpoint() { asm volatile("brk #0xf000"); }
#elif defined(__riscv)
void IllegalInstruction() { asm volatile("unimp"); }
// Reads the supervisor's status register.
void PrivilegedInstruction() { asm volatile("csrr t0, sstatus" ::: "t0"); }
void Breakpoint() { asm volatile("ebreak"); }
#elif defined(__s390x__)
// Opcode 0000 is undefined; 0001, also undefined, is the debuggers' breakpoint.
void IllegalInstruction() { asm volatile(".short 0x0000"); }
// Sets the system mask.
void PrivilegedInstruction() { asm volatile("ssm 0(%%r15)" ::: "memory"); }
void Breakpoint() { asm volatile(".short 0x0001"); }
#elif defined(__arm__)
void IllegalInstruction() { asm volatile("udf #0"); }
// Reads the system control register.
void PrivilegedInstruction() { asm volatile("mrc p15, 0, r0, c1, c0, 0" ::: "r0"); }
void Breakpoint() { asm volatile("bkpt #0"); }
#elif defined(__powerpc64__)
// Primary opcode 0 is undefined.
void IllegalInstruction() { asm volatile(".long 0"); }
// Reads the machine state register.
void PrivilegedInstruction() { asm volatile("mfmsr 3" ::: "r3"); }
void Breakpoint() { asm volatile("trap"); }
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
  coordentry::RunUnderTopLevelFaultHandler(RunChosen, coordentry::CheckIo);
}
