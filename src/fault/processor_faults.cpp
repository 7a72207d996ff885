#include "fault/processor_faults.h"

#include "fault/fault_store.h"
#include "fault/format_text.h"

namespace coordentry {
namespace {

using Maker = Exception& (*)(const platform::ProcessorException&, const char*);

template <class Kind>
Exception& Make(const platform::ProcessorException& record, const char* message) {
  return MakeFault<Kind>(record, message);
}

struct ExceptionKind {
  std::uint32_t code;
  Maker make;
  const char* message;  // null: built from the record
};

constexpr std::uint32_t kAccessViolation = 0xC0000005;

constexpr ExceptionKind kExceptionKinds[] = {
    {0xC0000094, Make<EDivByZero>, "Division by zero"},
    {0xC000008C, Make<ERangeError>, "Range check error"},
    {0xC0000095, Make<EIntOverflow>, "Integer overflow"},
    {0xC0000090, Make<EInvalidOp>, "Invalid floating point operation"},
    {0xC0000092, Make<EInvalidOp>, "Invalid floating point operation"},
    {0xC000008F, Make<EInvalidOp>, "Invalid floating point operation"},
    {0xC000008E, Make<EZeroDivide>, "Floating point division by zero"},
    {0xC0000091, Make<EOverflow>, "Floating point overflow"},
    {0xC0000093, Make<EUnderflow>, "Floating point underflow"},
    {0xC000008D, Make<EUnderflow>, "Floating point underflow"},
    {kAccessViolation, Make<EAccessViolation>, nullptr},
    {0xC0000096, Make<EPrivilege>, "Privileged instruction"},
    {0xC000013A, Make<EControlC>, "Control-C hit"},
    {0xC00000FD, Make<EStackOverflow>, "Stack overflow"},
};

void AccessViolationMessage(const platform::ProcessorException& record, char* message,
                            std::size_t capacity) {
  const char* access = record.parameters[0] == 0 ? "Read" : "Write";
  platform::ModuleInfo module;
  if (platform::Active().FindModule(record.address, &module)) {
    FormatTemplate(message, capacity, "Access violation at address %p in module '%s'. %s of address %p",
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

Exception& MakeProcessorFault(const platform::ProcessorException& record) {
  char message[kMessageCapacity];
  for (const ExceptionKind& kind : kExceptionKinds) {
    if (kind.code != record.code) continue;
    if (kind.message != nullptr) return kind.make(record, kind.message);
    AccessViolationMessage(record, message, sizeof message);
    return kind.make(record, message);
  }
  FormatTemplate(message, sizeof message, "External exception %x",
                 {FormatArgument::Number(record.code)});
  return MakeFault<EExternalException>(record, message);
}

}  // namespace coordentry
