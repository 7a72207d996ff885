#include "console/input.h"

#include <bit>
#include <cstring>

#include "console/io_status.h"
#include "console/number_parsing.h"

namespace coordentry {

InputStream gInput;

void ResetInputStream() { gInput = InputStream{}; }

namespace {

constexpr int kEndOfInput = -1;
constexpr unsigned char kEndOfInputByte = 0x1A;  // Ctrl+Z
constexpr unsigned char kLineFeed = 0x0A;

bool IsBlank(int byte) { return byte <= 0x20 && byte != kEndOfInputByte; }

// Asks the platform for the next block. Answers false at end of input, and
// for a failure, which is not remembered: the next request asks again.
// Out of line: the loops that call it stay small.
[[gnu::noinline]] bool Refill(InputStream& in) {
  if (in.ended) return false;
  const platform::Operations& os = platform::Active();
  if (!in.obtained) {
    platform::Handle handle = os.StandardInput();
    if (handle == platform::kNoHandle) {
      IoStatus = kInputNotObtained;
      return false;
    }
    in.handle = handle;
    in.obtained = true;
  }
  std::uint32_t delivered = 0;
  std::int32_t error = 0;
  if (!os.Read(in.handle, in.block, kInputBlock, &delivered, &error)) {
    IoStatus = error;
    return false;
  }
  if (delivered == 0) {
    in.ended = true;
    return false;
  }
  in.next = 0;
  in.count = delivered;
  return true;
}

// The next byte without taking it, or kEndOfInput. A Ctrl+Z is never taken,
// so every later request meets it again.
int PeekByte(InputStream& in) {
  if (in.next == in.count && !Refill(in)) return kEndOfInput;
  unsigned char byte = in.block[in.next];
  return byte == kEndOfInputByte ? kEndOfInput : byte;
}

// Skips blanks across lines; false when the input ends first. Runs over the
// delivered bytes directly: this is the inner loop of every value.
bool SkipBlanks(InputStream& in) {
  for (;;) {
    // Local copies: the block's bytes may alias the stream's fields.
    std::uint32_t next = in.next;
    const std::uint32_t count = in.count;
    while (next < count) {
      unsigned char byte = in.block[next];
      if (byte > 0x20 || byte == kEndOfInputByte) {
        in.next = next;
        return byte != kEndOfInputByte;
      }
      ++next;
    }
    in.next = next;
    if (!Refill(in)) return false;
  }
}

// Collects token bytes up to `limit`; the blank that ends a token stays in
// the input, and after `limit` bytes the next byte is not looked at.
[[gnu::noinline]] std::size_t TakeToken(InputStream& in, unsigned char* token,
                                        std::size_t limit) {
  std::size_t length = 0;
  while (length < limit) {
    int byte = PeekByte(in);
    if (byte == kEndOfInput || IsBlank(byte)) break;
    token[length++] = static_cast<unsigned char>(byte);
    ++in.next;
  }
  return length;
}

// A token's bytes, where they lie.
struct TokenSpan {
  const unsigned char* bytes;
  std::size_t length;
  // Bytes from `bytes` that may be loaded: in the block, all up to its end,
  // since those past the delivered ones hold older input or zeros.
  std::size_t readable;
};

// How many token bytes (above 0x20) begin `start`, at most `span`; the
// block's bytes are looked at eight at a time while `readable` allows.
std::size_t TokenLength(const unsigned char* start, std::size_t span, std::size_t readable) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  std::size_t length = 0;
  while (length + 8 <= readable) {
    std::uint64_t word;
    std::memcpy(&word, start + length, 8);
    // Bytes below 0x21 are flagged. A borrow starts only at a flagged byte,
    // so the lowest flag is always a true one.
    const std::uint64_t stops = (word - 0x21 * kEveryByte) & ~word & (0x80 * kEveryByte);
    if (stops != 0) {
      length += static_cast<std::size_t>(std::countr_zero(stops)) / 8;
      return length < span ? length : span;
    }
    length += 8;
    if (length >= span) return span;
  }
  while (length < span && start[length] > 0x20) ++length;
  return length;
}

// The bytes of the next token, or an empty span at end of input. A token
// that lies whole in the delivered bytes (a delimiter follows it there, or
// it reaches `limit`) is taken in place; one that runs to the end of the
// block is collected into `token` across reads.
TokenSpan NextToken(unsigned char* token, std::size_t limit) {
  InputStream& in = gInput;
  if (!SkipBlanks(in)) return {token, 0, 0};
  const unsigned char* start = in.block + in.next;
  const std::size_t waiting = in.count - in.next;
  const std::size_t span = waiting < limit ? waiting : limit;
  const std::size_t readable = kInputBlock - in.next;
  const std::size_t length = TokenLength(start, span, readable);
  if (length < waiting || length == limit) {
    in.next += static_cast<std::uint32_t>(length);
    return {start, length, readable};
  }
  // The rest of `token` holds nothing written: nothing past the token may be
  // loaded.
  const std::size_t collected = TakeToken(in, token, limit);
  return {token, collected, collected};
}

}  // namespace

Extended ReadReal() {
  unsigned char token[kRealTokenLimit + 1];
  TokenSpan taken = NextToken(token, kRealTokenLimit);
  if (taken.length == 0) return ExtendedArithmetic::Zero();
  ParsedReal parsed = ParseReal(taken.bytes, taken.length, taken.readable);
  if (parsed.wellFormed) return parsed.value;
  IoStatus = kMalformedNumber;
  return ExtendedArithmetic::Zero();
}

std::int64_t ReadInteger() {
  unsigned char token[kIntegerTokenLimit + 1];
  TokenSpan taken = NextToken(token, kIntegerTokenLimit);
  if (taken.length == 0) return 0;
  ParsedInteger parsed = ParseInteger(taken.bytes, taken.length);
  if (parsed.wellFormed) return parsed.value;
  IoStatus = kMalformedNumber;
  return 0;
}

void DiscardLine() {
  // A CR ends a line only when an LF follows it, and then the LF ends it
  // anyway: so the line runs to the next LF, whatever stands before it.
  InputStream& in = gInput;
  for (;;) {
    std::uint32_t next = in.next;
    const std::uint32_t count = in.count;
    while (next < count) {
      unsigned char byte = in.block[next];
      if (byte == kEndOfInputByte) {
        in.next = next;
        return;
      }
      ++next;
      if (byte == kLineFeed) {
        in.next = next;
        return;
      }
    }
    in.next = next;
    if (!Refill(in)) return;
  }
}

}  // namespace coordentry
