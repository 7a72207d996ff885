// Portable: code page 1251 against UTF-8, for a terminal that speaks UTF-8
// while the program speaks code page 1251: the bytes it writes are shown as
// the Cyrillic text they stand for, and what the operator types arrives one
// byte a character.
#pragma once

#include <cstddef>

namespace coordentry {

// The most bytes one code page 1251 byte becomes in UTF-8.
inline constexpr std::size_t kUtf8BytesPerCp1251Byte = 3;

// Writes the UTF-8 form of `count` code page 1251 bytes to `out`, which holds
// at least 3 × count bytes; returns the bytes written. The one byte that code
// page 1251 leaves undefined (0x98) becomes U+FFFD.
std::size_t Cp1251ToUtf8(const unsigned char* in, std::size_t count, unsigned char* out);

// Turns UTF-8 into code page 1251 a chunk at a time; a character split
// between two chunks is carried over to the next.
class Utf8ToCp1251 {
 public:
  // Converts `count` bytes to `out`, which holds at least Pending() + count
  // bytes; returns the bytes written. A character that code page 1251 lacks,
  // and every malformed sequence, becomes one "?".
  std::size_t Convert(const unsigned char* in, std::size_t count, unsigned char* out);
  // Ends the stream: an unfinished character is a malformed one, and becomes
  // "?" in `out`; returns the bytes written (0 or 1).
  std::size_t Finish(unsigned char* out);
  std::size_t Pending() const { return pendingCount_; }

 private:
  // Feeds one byte; writes to `out` and returns the count (0, 1 or 2).
  std::size_t Feed(unsigned char byte, unsigned char* out);
  // With no sequence under way: ASCII as it is, a lead byte kept, any other
  // byte "?".
  std::size_t Start(unsigned char byte, unsigned char* out);
  // Whether `byte` may continue the sequence under way.
  bool Continues(unsigned char byte) const;
  // Takes a byte that continues it; its character once complete.
  std::size_t Continue(unsigned char byte, unsigned char* out);
  // The sequence under way ends unfinished: one "?".
  std::size_t BreakOff(unsigned char* out);

  unsigned char pending_[4] = {};
  std::size_t pendingCount_ = 0;
  std::size_t expected_ = 0;  // length of the sequence under way
  char32_t codePoint_ = 0;
};

}  // namespace coordentry
