// Linux + processor: what a Linux signal says about a fault on 64-bit MIPS:
// the registers of the context, and, from the faulting instruction, whether
// it wrote, whether user code may run it and what a trap stands for. The
// context holds no cause: a fault in a branch's delay slot names the branch,
// and the instruction after it is the one that faulted.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ucontext.h>

#include "base/exception_codes.h"
#include "platform/linux/mips64/instructions.h"
#include "platform/linux/signal_decoder.h"

namespace coordentry::platform {
namespace {

constexpr int kStack = 29;  // sp
constexpr std::uintptr_t kInstructionBytes = 4;

std::uint32_t InstructionAt(std::uintptr_t address) {
  std::uint32_t word;
  std::memcpy(&word, reinterpret_cast<const void*>(address), sizeof word);
  return word;
}

std::uintptr_t ContextPc(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.pc);
}

// The pc could not be fetched: nothing may be read there.
bool FetchFaultAtThePc(const FaultSignal& signal) {
  return (signal.number == SIGSEGV || signal.number == SIGBUS) &&
         reinterpret_cast<std::uintptr_t>(signal.info.si_addr) == ContextPc(signal);
}

}  // namespace

// The processor's own fault stops at the instruction, or at the branch whose
// delay slot holds it; a signal a process sent stops at the pc.
std::uintptr_t decoder::FaultingInstruction(const FaultSignal& signal) {
  const std::uintptr_t pc = ContextPc(signal);
  if (signal.info.si_code <= 0 || FetchFaultAtThePc(signal)) return pc;
  return mips64::HasDelaySlot(InstructionAt(pc)) ? pc + kInstructionBytes : pc;
}

std::uintptr_t decoder::StackPointer(const FaultSignal& signal) {
  return static_cast<std::uintptr_t>(signal.context.uc_mcontext.gregs[kStack]);
}

decoder::Access decoder::AccessOf(const FaultSignal& signal) {
  const std::uintptr_t at = FaultingInstruction(signal);
  if (AccessedAddress(signal) == at) return Access::Fetch;
  return mips64::WritesMemory(InstructionAt(at)) ? Access::Write : Access::Read;
}

bool decoder::IsPrivilegedInstruction(const FaultSignal& signal) {
  return mips64::IsPrivileged(InstructionAt(FaultingInstruction(signal)));
}

// The ABI's checks: a trap or break with the code 7 after a division, 6 after
// an add that overflowed; the kernel turns them into SIGFPE, and whichever
// signal arrives, the instruction tells.
std::uint32_t decoder::TrapException(const FaultSignal& signal) {
  if (signal.info.si_code <= 0) return 0;
  const long code = mips64::TrapCode(InstructionAt(FaultingInstruction(signal)));
  if (code == mips64::kDivideByZeroCode) return exception_codes::kIntegerDivideByZero;
  if (code == mips64::kOverflowCode) return exception_codes::kIntegerOverflow;
  return 0;
}

// Coprocessor 0 is unusable to user code: SIGILL, told from the others by the
// encoding.
const bool decoder::kPrivilegedIsUndefined = true;

}  // namespace coordentry::platform
