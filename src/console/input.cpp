#include "console/input.h"

#include "console/io_status.h"
#include "console/number_parsing.h"

namespace coordentry {

InputStream gInput;

namespace {

constexpr int kEndOfInput = -1;
constexpr unsigned char kEndOfInputByte = 0x1A;  // Ctrl+Z
constexpr unsigned char kLineFeed = 0x0A;

bool IsBlank(int byte) { return byte <= 0x20 && byte != kEndOfInputByte; }

// Asks the platform for the next block. Answers false at end of input, and
// for a failure, which is not remembered: the next request asks again.
bool Refill(InputStream& in) {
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

// Skips blanks across lines; false when the input ends first.
bool SkipBlanks(InputStream& in) {
  for (;;) {
    int byte = PeekByte(in);
    if (byte == kEndOfInput) return false;
    if (!IsBlank(byte)) return true;
    ++in.next;
  }
}

// Collects token bytes up to `limit`; the blank that ends a token stays in
// the input, and after `limit` bytes the next byte is not looked at.
std::size_t TakeToken(InputStream& in, unsigned char* token, std::size_t limit) {
  std::size_t length = 0;
  while (length < limit) {
    int byte = PeekByte(in);
    if (byte == kEndOfInput || IsBlank(byte)) break;
    token[length++] = static_cast<unsigned char>(byte);
    ++in.next;
  }
  return length;
}

// Skips blanks and takes the next token; 0 bytes at end of input.
std::size_t NextToken(unsigned char* token, std::size_t limit) {
  if (!SkipBlanks(gInput)) return 0;
  return TakeToken(gInput, token, limit);
}

}  // namespace

Extended ReadReal() {
  unsigned char token[kRealTokenLimit + 1];
  std::size_t length = NextToken(token, kRealTokenLimit);
  if (length == 0) return 0.0L;
  ParsedReal parsed = ParseReal(token, length);
  if (parsed.wellFormed) return parsed.value;
  IoStatus = kMalformedNumber;
  return 0.0L;
}

std::int64_t ReadInteger() {
  unsigned char token[kIntegerTokenLimit + 1];
  std::size_t length = NextToken(token, kIntegerTokenLimit);
  if (length == 0) return 0;
  ParsedInteger parsed = ParseInteger(token, length);
  if (parsed.wellFormed) return parsed.value;
  IoStatus = kMalformedNumber;
  return 0;
}

void DiscardLine() {
  // A CR ends a line only when an LF follows it, and then the LF ends it
  // anyway: so the line runs to the next LF, whatever stands before it.
  for (;;) {
    int byte = PeekByte(gInput);
    if (byte == kEndOfInput) return;
    ++gInput.next;
    if (byte == kLineFeed) return;
  }
}

}  // namespace coordentry
