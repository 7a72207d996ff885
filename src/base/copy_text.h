// Portable: the program's one bounded copy, a text copied into a buffer of
// fixed room, cut off where it does not fit and always ended by a zero.
#pragma once

#include <cstddef>
#include <cstring>

namespace coordentry {

// Copies at most capacity - 1 characters of `text` (capacity at least 1) and
// a zero after them; returns the characters copied.
inline std::size_t CopyText(char* buffer, std::size_t capacity, const char* text) {
  std::size_t length = std::strlen(text);
  if (length >= capacity) length = capacity - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return length;
}

}  // namespace coordentry
