// Portable: the table of operating-system exceptions, and the faults made from them.
#include "fault/processor_faults.h"

#include "fault/fault_store.h"
#include "fault/format_text.h"
#include "base/exception_codes.h"

namespace coordentry {
namespace {

using Maker = Exception& (*)(const platform::ProcessorException&, const char*);

// Gives each kind's construction the same signature, so that the table can hold it as a plain
// pointer. Kind needs a constructor taking a record and a message, which the kinds under EExternal
// inherit.
template <class Kind>
Exception& Make(const platform::ProcessorException& record, const char* message) {
  return MakeFault<Kind>(record, message);
}

struct ExceptionKind {
  std::uint32_t code;
  Maker make;
  const char* message;  // null: built from the record
};

namespace codes = exception_codes;

// Searched from the top by code; a code without a row becomes an EExternalException. A null
// message sends the row to AccessViolationMessage, so only a row whose record carries an access
// violation's parameters may have one.
constexpr ExceptionKind kExceptionKinds[] = {
    {codes::kIntegerDivideByZero, Make<EDivByZero>, "Division by zero"},
    {codes::kArrayBoundsExceeded, Make<ERangeError>, kRangeErrorMessage},
    {codes::kIntegerOverflow, Make<EIntOverflow>, "Integer overflow"},
    {codes::kFloatInvalidOperation, Make<EInvalidOp>, "Invalid floating point operation"},
    {codes::kFloatStackCheck, Make<EInvalidOp>, "Invalid floating point operation"},
    {codes::kFloatInexactResult, Make<EInvalidOp>, "Invalid floating point operation"},
    {codes::kFloatDivideByZero, Make<EZeroDivide>, "Floating point division by zero"},
    {codes::kFloatOverflow, Make<EOverflow>, "Floating point overflow"},
    {codes::kFloatUnderflow, Make<EUnderflow>, "Floating point underflow"},
    {codes::kFloatDenormalOperand, Make<EUnderflow>, "Floating point underflow"},
    {codes::kAccessViolation, Make<EAccessViolation>, nullptr},
    {codes::kPrivilegedInstruction, Make<EPrivilege>, "Privileged instruction"},
    {codes::kControlCExit, Make<EControlC>, "Control-C hit"},
    {codes::kStackOverflow, Make<EStackOverflow>, "Stack overflow"},
};

// Two addresses go into the text: record.address, where the fault arose, and parameters[1], the
// address it tried to reach. A zero in parameters[0] is worded as "Read", anything else as
// "Write".
void AccessViolationMessage(const platform::ProcessorException& record, char* message,
                            std::size_t capacity) {
  const char* access = record.parameters[0] == 0 ? "Read" : "Write";
  platform::ModuleInfo module;
  // The module is read only when the lookup succeeds; otherwise the wording leaves it out.
  if (platform::Active().FindModule(record.address, &module)) {
    FormatTemplate(message, capacity,
                   "Access violation at address %p in module '%s'. %s of address %p",
                   {FormatArgument::Address(record.address),
                    FormatArgument::Text(PathTail(module.path, platform::kModuleNameSeparators)),
                    FormatArgument::Text(access), FormatArgument::Address(record.parameters[1])});
  } else {
    FormatTemplate(message, capacity, "Access violation at address %p. %s of address %p",
                   {FormatArgument::Address(record.address), FormatArgument::Text(access),
                    FormatArgument::Address(record.parameters[1])});
  }
}

}  // namespace

// RunTrapped calls this after the jump has landed and the outer trap is back in force, so a fault
// raised in here goes to that outer trap. The result lives in one of the fault store's slots, not
// on the heap.
Exception& MakeProcessorFault(const platform::ProcessorException& record) {
  // This buffer ends with the call; the fault may be built from it because Exception's constructor
  // copies the text.
  char message[kMessageCapacity];
  for (const ExceptionKind& kind : kExceptionKinds) {
    if (kind.code != record.code) continue;
    if (kind.message != nullptr) return kind.make(record, kind.message);
    AccessViolationMessage(record, message, sizeof message);
    return kind.make(record, message);
  }
  // The code is shown in hexadecimal without a prefix: 0xC000001D, if it has no row, reads
  // "External exception C000001D".
  FormatTemplate(message, sizeof message, "External exception %x",
                 {FormatArgument::Number(record.code)});
  return MakeFault<EExternalException>(record, message);
}

}  // namespace coordentry
