// Windows: processor faults, the trap, the last-chance filter and the report's
// stack, for the x86 family: the trap redirects an x86 thread context.
//
// A processor fault arrives as a structured exception. The trap is the
// process's unhandled-exception filter: it sees only exceptions that no
// handler of the interrupted code took, and the system calls it only while no
// debugger is attached. It does not run the sink itself: it turns the
// thread's context to the sink, on a stack of its own, and lets the dispatch
// finish, so the sink starts after the exception has been dismissed, with
// the x87 state cleared, however little of the thread's stack was left.

#include "platform/windows/windows_api.h"

#include <cstring>

#include "platform/native.h"

namespace coordentry::platform {
namespace {

#if !defined(_M_IX86) && !defined(__i386__)
#error "the fault trap redirects an x86 thread context"
#endif

// The code of the record handed to the last-chance filter for a fault that the
// program raised itself rather than the processor.
constexpr DWORD kProgramFault = 0xE0000001;

// Room for the dispatch that brings a stack overflow to the filter: the
// system raises the overflow while this much of the stack is still left.
constexpr ULONG kStackOverflowReserve = 16 * 1024;

ProcessorFaultSink gSink;
ProcessorException gFault;
LPTOP_LEVEL_EXCEPTION_FILTER gKeptFilter = nullptr;
bool gInstalled = false;
// The sink runs here after a fault: a stack overflow leaves the thread's own
// stack without room.
alignas(16) unsigned char gFaultStack[64 * 1024];

[[noreturn]] void DeliverFault() {
  gSink(gFault);
  __builtin_unreachable();
}

ProcessorException Translate(const EXCEPTION_RECORD& record) {
  ProcessorException fault{};
  fault.code = record.ExceptionCode;
  fault.address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
  fault.parameterCount = record.NumberParameters;
  for (DWORD i = 0; i < 2 && i < record.NumberParameters; ++i) {
    fault.parameters[i] = record.ExceptionInformation[i];
  }
  return fault;
}

bool Has(const CONTEXT& context, DWORD part) { return (context.ContextFlags & part) == part; }

// The x87 flags that made the fault, and the registers of the abandoned
// computation, must not come back with the context: the first waiting
// floating-point instruction would trap again. The control word stays.
void ClearFloatingPointState(CONTEXT& context) {
  if (Has(context, CONTEXT_FLOATING_POINT)) {
    context.FloatSave.StatusWord = 0;
    context.FloatSave.TagWord = 0xFFFF;  // all registers empty
  }
  if (Has(context, CONTEXT_EXTENDED_REGISTERS)) {
    // The FXSAVE image: status word at 2, abridged tag word at 4, MXCSR at 24.
    unsigned char* image = context.ExtendedRegisters;
    std::memset(image + 2, 0, 2);
    image[4] = 0;  // all registers empty
    DWORD mxcsr;
    std::memcpy(&mxcsr, image + 24, sizeof mxcsr);
    mxcsr &= ~DWORD{0x3F};  // the exception flags
    std::memcpy(image + 24, &mxcsr, sizeof mxcsr);
  }
}

// Makes the thread go on in DeliverFault, on the fault stack, as if called
// there: a zero return address and no frame above it.
void RedirectToSink(CONTEXT& context) {
  unsigned char* const top = gFaultStack + sizeof gFaultStack - sizeof(DWORD);
  std::memset(top, 0, sizeof(DWORD));
  context.Esp = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(top));
  context.Ebp = 0;
  context.Eip = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(&DeliverFault));
  ClearFloatingPointState(context);
}

bool OnFaultStack(const CONTEXT& context) {
  auto stack = reinterpret_cast<std::uintptr_t>(gFaultStack);
  return context.Esp - stack < sizeof gFaultStack;
}

LONG WINAPI TrapFault(EXCEPTION_POINTERS* pointers) {
  // The system consults this filter only without a debugger; should it ask
  // anyway, the debugger sees the fault, as the last-chance filter says.
  if (IsDebuggerPresent()) return EXCEPTION_CONTINUE_SEARCH;
  // A fault of the sink itself, before it has left the fault stack, cannot be
  // reported; the run ends as after a report, without one.
  if (OnFaultStack(*pointers->ContextRecord)) ::ExitProcess(1);
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  gFault = Translate(record);
  if ((record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) != 0) {
    // Such an exception cannot be resumed, not even elsewhere. Leaving the
    // filter by a jump is sound all the same: the jump unwinds the handler
    // chain down to the landing, as an __except block does.
    DeliverFault();
  }
  RedirectToSink(*pointers->ContextRecord);
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void native::InstallFaultTraps(ProcessorFaultSink sink) {
  gSink = sink;
  ULONG reserve = kStackOverflowReserve;
  SetThreadStackGuarantee(&reserve);
  LPTOP_LEVEL_EXCEPTION_FILTER before = SetUnhandledExceptionFilter(TrapFault);
  // Installed twice, the first filter is the one to keep.
  if (!gInstalled) gKeptFilter = before;
  gInstalled = true;
  // A write to a pipe whose reader has gone fails with an error code on
  // Windows; nothing is needed to keep the process alive.
}

void native::RemoveFaultTraps() {
  if (!gInstalled) return;
  SetUnhandledExceptionFilter(gKeptFilter);
  gInstalled = false;
}

// The report stays on the thread's stack: every fault lands near its top,
// far above the point of an overflow.
void native::RunOnReportStack(FunctionRef<void()> body) { body(); }

// The system's own last-chance filter may start a debugger or show a window;
// it is asked only when a debugger is attached, and then answers 0.
bool native::ShouldReportFault() {
  if (!IsDebuggerPresent()) return true;
  EXCEPTION_RECORD record{};
  record.ExceptionCode = kProgramFault;
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  record.ExceptionAddress = __builtin_return_address(0);
  CONTEXT context{};
  context.ContextFlags = CONTEXT_FULL;
  RtlCaptureContext(&context);
  EXCEPTION_POINTERS pointers{&record, &context};
  return UnhandledExceptionFilter(&pointers) != EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace coordentry::platform
