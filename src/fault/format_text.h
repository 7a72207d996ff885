// Portable: fills the message templates: "%s" a text, "%d" a signed 32-bit
// number, "%x" a 32-bit value in upper-case hexadecimal without leading zeros,
// "%p" an address as eight upper-case hexadecimal digits with leading zeros
// (more on a 64-bit system when the address needs them). No widths, no
// precisions. And the last part of a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace coordentry {

// What fills one directive: a text for "%s", a number for the others.
struct FormatArgument {
  static FormatArgument Text(const char* text) { return {text, 0}; }
  static FormatArgument Number(std::int64_t number) { return {nullptr, number}; }
  static FormatArgument Address(std::uintptr_t address) {
    return {nullptr, static_cast<std::int64_t>(address)};
  }

  const char* text;
  std::int64_t number;
};

// Writes at most capacity - 1 characters and a zero after them; the rest is
// cut off. Returns the characters written before the zero.
std::size_t FormatTemplate(char* buffer, std::size_t capacity, const char* pattern,
                           std::initializer_list<FormatArgument> arguments);

// The part of `path` after the last of `separators`.
const char* PathTail(const char* path, const char* separators);

}  // namespace coordentry
