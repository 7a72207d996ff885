// Fills the message templates: "%s" a text, "%d" a signed 32-bit number,
// "%x" a 32-bit value in upper-case hexadecimal without leading zeros, "%p" an
// address as eight upper-case hexadecimal digits with leading zeros (more on
// a 64-bit system when the address needs them). No widths, no precisions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace coordentry {

class FormatArgument {
 public:
  static FormatArgument Text(const char* text) { return {text, 0}; }
  static FormatArgument Number(std::int64_t number) { return {nullptr, number}; }
  static FormatArgument Address(std::uintptr_t address) {
    return {nullptr, static_cast<std::int64_t>(address)};
  }

  const char* text() const { return text_; }
  std::int64_t number() const { return number_; }

 private:
  FormatArgument(const char* text, std::int64_t number) : text_(text), number_(number) {}
  const char* text_;
  std::int64_t number_;
};

// Writes at most capacity - 1 characters and a zero after them; the rest is
// cut off. Returns the characters written before the zero.
std::size_t FormatTemplate(char* buffer, std::size_t capacity, const char* pattern,
                           std::initializer_list<FormatArgument> arguments);

// The part of `path` after the last of `separators`.
const char* PathTail(const char* path, const char* separators);

}  // namespace coordentry
