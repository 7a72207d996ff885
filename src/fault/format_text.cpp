// Portable: the message templates filled, and the last part of a path.
#include "fault/format_text.h"

#include <cstring>

#include "console/decimal.h"

namespace coordentry {
namespace {

// Appends to a caller's buffer and silently drops what does not fit. Text, hexadecimal and decimal
// output all go through Put(char), so the bound is checked in one place.
class Writer {
 public:
  Writer(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

  void Put(char c) {
    // One byte stays free for Finish's zero: a capacity of 4 takes three characters. Adding to
    // length_ rather than subtracting from capacity_ keeps a capacity of 0 from wrapping around.
    if (length_ + 1 < capacity_) buffer_[length_++] = c;
  }
  void Put(const char* text) {
    for (; text != nullptr && *text != '\0'; ++text) Put(*text);
  }
  void PutHex(std::uint64_t value, int minimumDigits) {
    char digits[16];
    int count = 0;
    // Digits come out lowest first and are emitted in reverse, after the padding: 0x1A with a
    // minimum of 8 gives six zeros, then "1A". Testing at the end gives zero its one digit.
    do {
      digits[count++] = "0123456789ABCDEF"[value & 0xF];
      value >>= 4;
    } while (value != 0);
    for (int i = count; i < minimumDigits; ++i) Put('0');
    while (count > 0) Put(digits[--count]);
  }
  void PutDecimal(std::int32_t value) {
    char digits[kLongestDecimal];
    char* const end = digits + sizeof digits;
    for (const char* digit = FormatDecimal(value, end); digit != end; ++digit) Put(*digit);
  }
  std::size_t Finish() {
    if (capacity_ != 0) buffer_[length_] = '\0';
    return length_;
  }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

}  // namespace

std::size_t FormatTemplate(char* buffer, std::size_t capacity, const char* pattern,
                           std::initializer_list<FormatArgument> arguments) {
  Writer out(buffer, capacity);
  const FormatArgument* next = arguments.begin();
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p != '%' || p[1] == '\0') {
      out.Put(*p);
      continue;
    }
    char directive = *++p;
    if (directive == '%') {
      out.Put('%');
      continue;
    }
    // A directive with no argument left ends the text here, dropping the rest of the pattern.
    if (next == arguments.end()) break;
    const FormatArgument& argument = *next++;
    switch (directive) {
      case 's': out.Put(argument.text); break;
      case 'd': out.PutDecimal(static_cast<std::int32_t>(argument.number)); break;
      // The cast drops the sign extension of the 64-bit number: -1 prints as FFFFFFFF.
      case 'x': out.PutHex(static_cast<std::uint32_t>(argument.number), 1); break;
      case 'p': out.PutHex(static_cast<std::uintptr_t>(argument.number), 8); break;
      default: break;
    }
  }
  return out.Finish();
}

const char* PathTail(const char* path, const char* separators) {
  const char* tail = path;
  for (const char* p = path; *p != '\0'; ++p) {
    // A path without separators comes back whole; one that ends in a separator gives an empty
    // text.
    if (std::strchr(separators, *p) != nullptr) tail = p + 1;
  }
  return tail;
}

}  // namespace coordentry
