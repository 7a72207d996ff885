// Portable: standard input, its one stream and block, and the reading of
// numbers and lines from it.
#include "console/input.h"

#include <cstring>

#include "console/channel_bytes.h"
#include "console/io_status.h"
#include "console/number_parsing.h"
#include "console/real_conversion.h"
#include "platform/platform.h"

namespace coordentry {
namespace {

// Bytes after the block that are never read into but may be loaded, so that
// a token near the block's end is still loaded in whole words; the first
// byte after the delivered ones is a zero, which ends any number.
inline constexpr std::uint32_t kInputSlack = 16;

// Bytes before the block, where a real's token that the delivered bytes
// end is moved to meet the rest of it: the token's own array.
inline constexpr std::uint32_t kCarry = kRealTokenLimit;

// The one input stream of the process: the handle once obtained, and the
// bytes of the last block delivered that are not yet taken, from `next` to
// `count` in `block`, whose reads land at kCarry.
struct InputStream {
  // On a cache line's boundary, as the reads' place kCarry on is: the
  // kernel's copies into it and out of the output's block, aligned alike,
  // take 1.6 to 2.7% of a whole run less (two trials of 21 rounds).
  alignas(kBlockAlignment) unsigned char block[kCarry + kBlockSize + kInputSlack] = {};
  platform::Handle handle = platform::kNoHandle;
  std::uint32_t next = 0;
  std::uint32_t count = 0;
  bool obtained = false;
  bool ended = false;  // end of input met; it stays met
};

InputStream gInput;

}  // namespace

void ResetInputStream() { gInput = InputStream{}; }

namespace {

// A token's bytes, where they lie.
struct TokenSpan {
  const unsigned char* bytes;
  std::size_t length;
  // Bytes from `bytes` that may be loaded: in the block, all up to the end
  // of its slack, since those past the delivered ones hold older input or
  // zeros.
  std::size_t readable;
};

// Asks the platform for the next block. Answers false at end of input, and
// for a failure, which is not remembered: the next request asks again.
// Inline, like everything between the dialogue and the platform's read: each
// frame that a read returns through costs a mispredicted return, since the
// system call leaves the processor's return predictions behind.
[[gnu::always_inline]] inline bool Refill(InputStream& in) {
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
  if (!os.Read(in.handle, in.block + kCarry, kBlockSize, &delivered, &error)) {
    IoStatus = error;
    return false;
  }
  if (delivered == 0) {
    in.ended = true;
    return false;
  }
  in.next = kCarry;
  in.count = kCarry + delivered;
  in.block[in.count] = 0;
  return true;
}

// Skips blanks across lines; false when the input ends first. A Ctrl+Z is
// never taken, so every later request meets it again.
[[gnu::always_inline]] inline bool SkipBlanks(InputStream& in) {
  for (;;) {
    // Local copies: the block's bytes may alias the stream's fields.
    std::uint32_t next = in.next;
    const std::uint32_t count = in.count;
    while (next < count) {
      unsigned char byte = in.block[next];
      if (!IsBlank(byte)) {
        in.next = next;
        return byte != kEndOfInputByte;
      }
      ++next;
    }
    in.next = next;
    if (!Refill(in)) return false;
  }
}

// Any token: one that runs to the end of the delivered bytes is collected
// into `token` across reads, up to `limit`; after `limit` bytes the byte
// after them is not looked at, and a blank that ends a token stays in the
// input. An empty span at end of input.
TokenSpan NextToken(unsigned char* token, std::size_t limit) {
  InputStream& in = gInput;
  if (!SkipBlanks(in)) return {token, 0, 0};
  std::size_t length = 0;
  for (;;) {
    // A Ctrl+Z is a stop too: it ends the token and stays in the input.
    const std::uint32_t start = in.next;
    const std::size_t room = limit - length;
    const std::uint32_t stop = in.count - start < room ? in.count
                                                       : start + static_cast<std::uint32_t>(room);
    std::uint32_t end = start;
    while (end < stop && !EndsToken(in.block[end])) ++end;
    const std::size_t take = end - start;
    if (length == 0 && (end < in.count || take == limit)) {
      in.next = end;
      return {in.block + start, take, sizeof in.block - start};
    }
    std::memcpy(token + length, in.block + start, take);
    length += take;
    in.next = end;
    if (length == limit || in.next < in.count || !Refill(in)) break;
  }
  // The rest of `token` holds nothing written: nothing past the token may be
  // loaded.
  return {token, length, length};
}

}  // namespace

namespace {

// A token at `next` converted where it lies, its value in `value`: it is
// the token when a stop follows it among the delivered bytes. The index
// just past it, or 0 when it is not the token (or, with `longRuns` false,
// kLongRuns for a token with a run of eight digits or more).
template <bool longRuns = true>
[[gnu::always_inline]] inline std::size_t ConvertInPlace(InputStream& in, std::uint32_t next,
                                                         Extended& value) {
  const std::size_t available = in.count - next;
  const std::size_t end =
      real_conversion::ConvertShortReal<ExtendedArithmetic, std::endian::native, true, longRuns>(
          in.block + next, available, sizeof in.block - next, value);
  if (end != 0 && end < available && EndsToken(in.block[next + end])) {
    in.next = next + static_cast<std::uint32_t>(end);
    return end;
  }
  return end == real_conversion::kLongRuns ? end : 0;
}

// Whether the token at `next` runs to the end of the delivered bytes.
bool RunsToTheEnd(const InputStream& in) {
  std::uint32_t end = in.next;
  while (end < in.count && !EndsToken(in.block[end])) ++end;
  return end == in.count;
}

// Any token, the blanks before it skipped across reads too. One that the
// delivered bytes end is moved just before the block, and the next read
// lands after it, so that the usual one then lies whole and is converted
// where it lies (49 instructions a triangle fewer than collecting it); any
// other is collected across reads and converted whole. Out of line, with
// the read inline in it: ReadReal reaches it by a jump, so a read still
// returns through no frame more, and ReadReal's own path makes no call and
// saves no register (53 instructions a triangle).
// `triedInPlace`: the token at `next` has been tried where it lies.
[[gnu::noinline]] Extended ReadAnyReal(bool triedInPlace) {
  InputStream& in = gInput;
  for (;;) {
    if (!SkipBlanks(in)) return ExtendedArithmetic::Zero();
    if (!triedInPlace) {
      Extended value;
      if (ConvertInPlace(in, in.next, value) != 0) return value;
    }
    triedInPlace = false;
    const std::uint32_t begun = in.count - in.next;
    if (begun >= kCarry || !RunsToTheEnd(in)) break;
    std::memmove(in.block + kCarry - begun, in.block + in.next, begun);
    in.next = kCarry;
    in.count = kCarry;
    if (!Refill(in)) {
      // The token ends with the bytes there were, all taken.
      bool wellFormed;
      const Extended value = ParseReal(in.block + kCarry - begun, begun, begun, wellFormed);
      if (wellFormed) return value;
      IoStatus = kMalformedNumber;
      return ExtendedArithmetic::Zero();
    }
    in.next = kCarry - begun;
  }
  unsigned char token[kRealTokenLimit + 1];
  TokenSpan taken = NextToken(token, kRealTokenLimit);
  if (taken.length == 0) return ExtendedArithmetic::Zero();
  bool wellFormed;
  const Extended value = ParseReal(taken.bytes, taken.length, taken.readable, wellFormed);
  if (wellFormed) return value;
  IoStatus = kMalformedNumber;
  return ExtendedArithmetic::Zero();
}

// A token with a run of eight digits or more, where it lies, and any other
// the whole way.
[[gnu::noinline]] Extended ReadRealWithLongRuns() {
  Extended value;
  if (ConvertInPlace(gInput, gInput.next, value) != 0) return value;
  return ReadAnyReal(true);
}

}  // namespace

Extended ReadReal() {
  InputStream& in = gInput;
  // The usual token: after a blank or two in the block, converted where it
  // lies, the conversion's pass over its bytes finding its end: it is the
  // token when a stop follows it among the delivered bytes. Any other, and
  // blanks that run to the block's end, go the whole way.
  std::uint32_t next = in.next;
  const std::uint32_t count = in.count;
  while (next < count && IsBlank(in.block[next])) ++next;
  in.next = next;
  if (next == count) return ReadAnyReal(false);
  if (in.block[next] == kEndOfInputByte) return ExtendedArithmetic::Zero();
  Extended value;
  const std::size_t end = ConvertInPlace<false>(in, next, value);
  if (end == real_conversion::kLongRuns) return ReadRealWithLongRuns();
  if (end != 0) return value;
  return ReadAnyReal(true);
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

namespace {

// Drops the block's bytes up to and including an LF; true when the line
// ended in the block, or the input at a Ctrl+Z, which stays.
//
// A CR ends a line only when an LF follows it, and then the LF ends it
// anyway: so the line runs to the next LF, whatever stands before it.
[[gnu::always_inline]] inline bool DiscardInBlock(InputStream& in) {
  std::uint32_t next = in.next;
  const std::uint32_t count = in.count;
  while (next < count) {
    unsigned char byte = in.block[next];
    if (byte == kEndOfInputByte) {
      in.next = next;
      return true;
    }
    ++next;
    if (byte == kLineFeed) {
      in.next = next;
      return true;
    }
  }
  in.next = next;
  return false;
}

// The rest of a line that the block does not end. Out of line, with the
// read inline in it, as ReadAnyReal: DiscardLine's own path saves no
// register and sets no canary (12 instructions a triangle).
[[gnu::noinline]] void DiscardLineAcrossBlocks() {
  InputStream& in = gInput;
  while (Refill(in)) {
    if (DiscardInBlock(in)) return;
  }
}

}  // namespace

void DiscardLine() {
  if (DiscardInBlock(gInput)) return;
  DiscardLineAcrossBlocks();
}

}  // namespace coordentry
