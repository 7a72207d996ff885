// Portable: the fault kinds, a class tree rooted at Exception. Each kind has
// its class name, which the fault report prints, and a message fixed when it
// is made.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace coordentry {

// Room for the longest message: an access violation's, with a module name
// of up to 260 characters.
inline constexpr std::size_t kMessageCapacity = 400;

// The message of an ERangeError, whether the processor or the program made it.
inline constexpr char kRangeErrorMessage[] = "Range check error";

class Exception {
 public:
  explicit Exception(const char* message) noexcept;
  virtual ~Exception() = default;
  virtual const char* ClassName() const { return "Exception"; }
  const char* Message() const { return message_; }

 private:
  char message_[kMessageCapacity];
};

class EInOutError : public Exception {
 public:
  EInOutError(std::int32_t ioCode, const char* message) : Exception(message), IoCode(ioCode) {}
  const char* ClassName() const override { return "EInOutError"; }
  std::int32_t IoCode;
};

// The kinds made from operating-system exceptions keep the exception's
// record; a kind that the program raises itself has an empty one.
class EExternal : public Exception {
 public:
  explicit EExternal(const char* message) : Exception(message), record_{} {}
  EExternal(const platform::ProcessorException& record, const char* message)
      : Exception(message), record_(record) {}
  const char* ClassName() const override { return "EExternal"; }
  const platform::ProcessorException& ExceptionRecord() const { return record_; }

 private:
  platform::ProcessorException record_;
};

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are class names, which no
// parentheses may enclose.
#define COORDENTRY_FAULT_KIND(Kind, Base)                    \
  class Kind : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Kind; } \
  }
// NOLINTEND(bugprone-macro-parentheses)

COORDENTRY_FAULT_KIND(EHeapException, Exception);
COORDENTRY_FAULT_KIND(EOutOfMemory, EHeapException);
COORDENTRY_FAULT_KIND(EIntError, EExternal);
COORDENTRY_FAULT_KIND(EDivByZero, EIntError);
COORDENTRY_FAULT_KIND(ERangeError, EIntError);
COORDENTRY_FAULT_KIND(EIntOverflow, EIntError);
COORDENTRY_FAULT_KIND(EMathError, EExternal);
COORDENTRY_FAULT_KIND(EInvalidOp, EMathError);
COORDENTRY_FAULT_KIND(EZeroDivide, EMathError);
COORDENTRY_FAULT_KIND(EOverflow, EMathError);
COORDENTRY_FAULT_KIND(EUnderflow, EMathError);
COORDENTRY_FAULT_KIND(EAccessViolation, EExternal);
COORDENTRY_FAULT_KIND(EPrivilege, EExternal);
COORDENTRY_FAULT_KIND(EControlC, EExternal);
COORDENTRY_FAULT_KIND(EStackOverflow, EExternal);
COORDENTRY_FAULT_KIND(EExternalException, EExternal);

#undef COORDENTRY_FAULT_KIND

}  // namespace coordentry
