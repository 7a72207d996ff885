// Standard input: numbers and lines as the operator types them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "console/block_scan.h"
#include "console/io_status.h"
#include "console/number_parsing.h"
#include "platform/platform.h"
#include "processor/extended_real.h"

namespace coordentry {

inline constexpr std::uint32_t kInputBlock = 128;
static_assert(kInputBlock == kBlockBits);
// Bytes after the block that are never read into but may be loaded, so that
// a token near the block's end is still loaded in whole words.
inline constexpr std::uint32_t kInputSlack = 16;

// The one input stream of the process: the handle once obtained, and the
// bytes of the last block delivered that are not yet taken.
struct InputStream {
  bool obtained = false;
  platform::Handle handle = platform::kNoHandle;
  bool ended = false;  // end of input met; it stays met
  std::uint32_t next = 0;
  std::uint32_t count = 0;
  BlockScan scan = {};  // of the delivered bytes
  unsigned char block[kInputBlock + kInputSlack] = {};
};

extern InputStream gInput;

// Puts the stream back as a new process has it.
void ResetInputStream();

// A token's bytes, where they lie.
struct TokenSpan {
  const unsigned char* bytes;
  std::size_t length;
  // Bytes from `bytes` that may be loaded: in the block, all up to the end
  // of its slack, since those past the delivered ones hold older input or
  // zeros.
  std::size_t readable;
};

// The common case: the next token lies whole in the delivered bytes (a
// delimiter follows it there, or it reaches `limit`), it and the blanks
// before it take fewer than 64 bytes, and no Ctrl+Z was delivered. It is
// then taken in place, its start and end found in the block's scan with two
// counts of zero bits. False for every other case.
inline bool TokenInPlace(InputStream& in, std::size_t limit, TokenSpan& taken) {
  if (in.scan.endOfInputByte) return false;
  // Bit k: byte next + k ends a token. The bits from the count on are set,
  // so a clear one is a delivered token byte.
  const std::uint64_t ahead = BitsFrom(in.scan.stops, in.next);
  if (~ahead == 0) return false;
  const unsigned blanks = static_cast<unsigned>(std::countr_zero(~ahead));
  // The top `blanks` bits of `rest` are no bytes: an end found below them is
  // the token's end.
  const std::uint64_t rest = ahead >> blanks;
  const unsigned span = static_cast<unsigned>(std::countr_zero(rest));
  if (blanks + span >= 64) return false;
  const unsigned start = in.next + blanks;
  const std::size_t length = span < limit ? span : limit;
  if (start + span == in.count && length < limit) return false;
  in.next = start + static_cast<std::uint32_t>(length);
  taken = {in.block + start, length, sizeof in.block - start};
  return true;
}

// The value of a token taken; a malformed one sets IoStatus to 106 and gives
// zero.
inline Extended RealOf(const TokenSpan& taken) {
  ParsedReal parsed = ParseReal(taken.bytes, taken.length, taken.readable);
  if (parsed.wellFormed) return parsed.value;
  IoStatus = kMalformedNumber;
  return ExtendedArithmetic::Zero();
}

// ReadReal for a token that is not taken in place: collected across reads,
// or in a block with a Ctrl+Z, or at end of input.
Extended ReadRealAcrossReads();

// One real; positive zero at end of input. A malformed token sets IoStatus
// to 106 and gives zero. Inline, so that the dialogue reaches the conversion
// with no call between, and a read of the next block returns through one
// frame fewer.
inline Extended ReadReal() {
  TokenSpan taken;
  if (TokenInPlace(gInput, kRealTokenLimit, taken)) return RealOf(taken);
  return ReadRealAcrossReads();
}

// One signed 64-bit integer; 0 at end of input. A malformed token sets
// IoStatus to 106 and gives 0.
std::int64_t ReadInteger();

// Drops the rest of the current line with its LF; returns at once at end of
// input.
void DiscardLine();

}  // namespace coordentry
