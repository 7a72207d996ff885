// The least the dialogue can cost beyond the platform floor, for the bench's
// input: coordentry's read and write calls with the same byte counts (reads
// of a block, each when the bytes before it are used up; output in blocks and
// the rest at the end), the same output bytes, the table
// taken through the program's own call, each token converted where it lies
// by fast_float::from_chars and six doubles stored a triangle. Built as
// limit_scan with LIMIT_SCAN_ONLY, it finds the same tokens and converts
// none (the token's length is stored in its place).
//
// Only what the bench's input holds is handled: plain decimal tokens of at
// most kCarry bytes, no end-of-input byte, standard output not a terminal. A
// token that is not a number ends the run with status 3.
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "dialogue/prompts.h"
#include "platform/native.h"

#ifndef LIMIT_SCAN_ONLY
#include <fast_float/fast_float.h>
#endif

namespace {

constexpr std::size_t kBlock = coordentry::platform::kStreamBlock;
constexpr std::size_t kCarry = 64;  // the longest token that may span two reads
constexpr std::uint64_t kLargestCount = 44739241;

[[noreturn]] void Malformed() { _exit(3); }

// Input: each read lands at the same place; the start of a token that the
// block cut off is moved just before it, so that every token lies whole.
struct Input {
  unsigned char area[kCarry + kBlock];
  const unsigned char* next = area + kCarry;
  const unsigned char* end = area + kCarry;
  bool ended = false;

  bool Fill() {
    next = end = area + kCarry;
    if (ended) return false;
    const ssize_t got = read(0, area + kCarry, kBlock);
    if (got <= 0) {
      ended = true;
      return false;
    }
    end = next + got;
    return true;
  }

  // The start of the next token, or nullptr at the end of input.
  const unsigned char* SkipBlanks() {
    for (;;) {
      while (next < end && *next <= 0x20) ++next;
      if (next < end) return next;
      if (!Fill()) return nullptr;
    }
  }

  // Keeps the bytes from `start` to the block's end before the next block.
  const unsigned char* CarryAndFill(const unsigned char* start) {
    const std::size_t carried = static_cast<std::size_t>(end - start);
    if (carried > kCarry) Malformed();
    unsigned char* moved = area + kCarry - carried;
    std::memmove(moved, start, carried);
    Fill();
    return moved;
  }

  void DiscardLine() {
    for (;;) {
      const void* lineEnd = std::memchr(next, '\n', static_cast<std::size_t>(end - next));
      if (lineEnd != nullptr) {
        next = static_cast<const unsigned char*>(lineEnd) + 1;
        return;
      }
      if (!Fill()) return;
    }
  }
};

// A token runs to the first blank; one that the block ends may go on in the
// next block, which is read to see.
#ifndef LIMIT_SCAN_ONLY
// Out of line: inlined six times it takes 1,597 instructions a triangle, not 1,488.
double ReadReal(Input& in) {
  const unsigned char* start = in.SkipBlanks();
  if (start == nullptr) return 0;
  for (;;) {
    double value = 0;
    const auto result = fast_float::from_chars(reinterpret_cast<const char*>(start),
                                               reinterpret_cast<const char*>(in.end), value);
    const auto* stop = reinterpret_cast<const unsigned char*>(result.ptr);
    if (stop < in.end && *stop <= 0x20 && result.ec == std::errc() && stop != start) {
      in.next = stop;
      return value;
    }
    // Not a whole number before a blank: a token the block cut off ("1.5e"
    // of "1.5e3"), or a malformed one.
    while (stop<in.end&& * stop> 0x20) ++stop;
    if (stop < in.end || in.ended) {
      if (result.ec != std::errc() || reinterpret_cast<const unsigned char*>(result.ptr) != stop) {
        Malformed();
      }
      in.next = stop;
      return value;
    }
    start = in.CarryAndFill(start);
  }
}
#else
// Inlined: 474 instructions a triangle where the call takes 598.
[[gnu::always_inline]] inline double ReadReal(Input& in) {
  const unsigned char* start = in.SkipBlanks();
  if (start == nullptr) return 0;
  for (;;) {
    const unsigned char* stop = start;
    while (stop<in.end&& * stop> 0x20) ++stop;
    if (stop < in.end || in.ended) {
      in.next = stop;
      return static_cast<double>(stop - start);
    }
    start = in.CarryAndFill(start);
  }
}
#endif

std::uint64_t ReadCount(Input& in) {
  const unsigned char* start = in.SkipBlanks();
  if (start == nullptr) return 0;
  for (;;) {
    std::uint64_t count = 0;
    const unsigned char* stop = start;
    for (; stop<in.end&& * stop> 0x20; ++stop) {
      if (*stop < '0' || *stop > '9' || count > kLargestCount) Malformed();
      count = count * 10 + (*stop - '0');
    }
    if (stop < in.end || in.ended) {
      in.next = stop;
      return count;
    }
    start = in.CarryAndFill(start);
  }
}

// Output: one block, handed over when it becomes full and at the end.
struct Output {
  unsigned char block[kBlock];
  std::size_t pending = 0;

  void HandOver() {
    if (pending != 0 && write(1, block, pending) < 0) _exit(1);
    pending = 0;
  }

  void Append(const char* bytes, std::size_t count) {
    while (count >= kBlock - pending) {
      const std::size_t room = kBlock - pending;
      std::memcpy(block + pending, bytes, room);
      pending = kBlock;
      HandOver();
      bytes += room;
      count -= room;
    }
    std::memcpy(block + pending, bytes, count);
    pending += count;
  }
};

// The triangle prompt, kept whole: the number's digits counted up in place,
// the head moved one byte back when the number gains a digit.
class TrianglePrompt {
 public:
  TrianglePrompt() {
    digits_ = text_ + kDigitsAt;
    *digits_ = '0';
    digitCount_ = 1;
    std::memcpy(digits_ - kHead.size(), kHead.data(), kHead.size());
    std::memcpy(digits_ + 1, kTail.data(), kTail.size());
    std::memcpy(digits_ + 1 + kTail.size(), "\r\n", 2);
  }
  void Next() {
    char* digit = digits_ + digitCount_ - 1;
    while (digit >= digits_ && *digit == '9') *digit-- = '0';
    if (digit >= digits_) {
      ++*digit;
      return;
    }
    // 9...9 became 0...0: one digit more, "1" in front.
    std::memmove(digits_ - kHead.size() - 1, digits_ - kHead.size(), kHead.size());
    --digits_;
    *digits_ = '1';
    ++digitCount_;
  }
  const char* Begin() const { return digits_ - kHead.size(); }
  std::size_t Size() const { return kHead.size() + digitCount_ + kTail.size() + 2; }

 private:
  static constexpr std::string_view kHead = coordentry::TrianglePromptHead;
  static constexpr std::string_view kTail = coordentry::TrianglePromptTail;
  static constexpr std::size_t kDigitsAt = 32 + 10;  // room for the head and nine more digits
  char text_[kDigitsAt + 1 + kTail.size() + 2];
  char* digits_;
  std::size_t digitCount_;
};

struct Triangle {
  double x1, y1, x2, y2, x3, y3;
};
static_assert(sizeof(Triangle) == 48);

double gSquare[4];

}  // namespace

int main() {
  Input in;
  Output out;
  out.Append(coordentry::SquarePrompt.data(), coordentry::SquarePrompt.size());
  out.Append("\r\n", 2);
  for (double& value : gSquare) value = ReadReal(in);
  in.DiscardLine();
  out.Append(coordentry::CountPrompt.data(), coordentry::CountPrompt.size());
  const std::uint64_t count = ReadCount(in);
  in.DiscardLine();
  auto* table = static_cast<Triangle*>(
      coordentry::platform::native::ObtainZeroedBlock((count + 1) * sizeof(Triangle)));
  if (table == nullptr) return 1;
  TrianglePrompt prompt;
  for (std::uint64_t i = 1; i <= count; ++i) {
    prompt.Next();
    out.Append(prompt.Begin(), prompt.Size());
    Triangle& slot = table[i];
    slot.x1 = ReadReal(in);
    slot.y1 = ReadReal(in);
    slot.x2 = ReadReal(in);
    slot.y2 = ReadReal(in);
    slot.x3 = ReadReal(in);
    slot.y3 = ReadReal(in);
    in.DiscardLine();
  }
  in.DiscardLine();
  out.HandOver();
  return 0;
}
