// Code page 1251 against UTF-8, for a terminal that speaks UTF-8 while the
// program speaks code page 1251: the bytes it writes are shown as the Cyrillic
// text they stand for, and what the operator types arrives one byte a
// character. Portable.
#pragma once

#include <cstddef>

namespace coordentry::platform {

// The most bytes one code page 1251 byte becomes in UTF-8.
inline constexpr std::size_t kUtf8BytesPerCp1251Byte = 3;

// Writes the UTF-8 form of `count` code page 1251 bytes to `out`, which holds
// at least 3 × count bytes; returns the bytes written. The one byte that code
// page 1251 leaves undefined (0x98) becomes U+FFFD.
std::size_t Cp1251ToUtf8(const unsigned char* in, std::size_t count,
                         unsigned char* out);

// Turns UTF-8 into code page 1251 a chunk at a time; a character split
// between two chunks is carried over to the next.
class Utf8ToCp1251 {
 public:
  // Converts `count` bytes to `out`, which holds at least Pending() + count
  // bytes; returns the bytes written. A character that code page 1251 lacks,
  // and every malformed sequence, becomes one "?".
  std::size_t Convert(const unsigned char* in, std::size_t count,
                      unsigned char* out);
  // Ends the stream: an unfinished character is no character, and is dropped,
  // so that the end of the input reaches the reader at once.
  void Finish();
  std::size_t Pending() const { return pendingCount_; }

 private:
  // Feeds one byte; writes to `out` and returns the count (0, 1 or 2).
  std::size_t Feed(unsigned char byte, unsigned char* out);

  unsigned char pending_[4] = {};
  std::size_t pendingCount_ = 0;
  std::size_t expected_ = 0;   // length of the sequence under way
  char32_t codePoint_ = 0;
};

}  // namespace coordentry::platform
