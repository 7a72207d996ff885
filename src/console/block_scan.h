// Portable: the input block's bytes classified all at once, one bit a byte:
// which of them end a token, so that a token's start and end are each found
// with a count of zero bits instead of a loop over its bytes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "console/channel_bytes.h"

namespace coordentry {

// Bit i stands for byte i of a block; word 0 holds bytes 0 to 63.
struct BlockBits {
  std::uint64_t words[2];
};
static_assert(kBlockSize == 2 * 64, "a block's bits fill the two words");

struct BlockScan {
  // Bytes of 0x20 or below (the blanks and the end-of-input byte 0x1A), and
  // every byte from the delivered count on.
  BlockBits stops;
  // A 0x1A among the delivered bytes.
  bool endOfInputByte;
};

// Scans the first `count` (at most kBlockSize) bytes of `block`, whose
// kBlockSize bytes may all be loaded, eight at a time, on a machine of byte
// order `order` (both are built, so that a test can run either on any
// machine).
template <std::endian order = std::endian::native>
BlockScan ScanBlock(const unsigned char* block, unsigned count);

// The first bit at or after `from` (0 to kBlockSize) that is set (or, with
// `clear`, that is clear); kBlockSize when there is none.
template <bool clear = false>
inline unsigned NextBit(const BlockBits& bits, unsigned from) {
  const std::uint64_t flip = clear ? ~std::uint64_t{0} : 0;
  if (from < 64) {
    const std::uint64_t low = (bits.words[0] ^ flip) >> from;
    if (low != 0) return from + static_cast<unsigned>(std::countr_zero(low));
    from = 64;
  }
  if (from >= kBlockSize) return kBlockSize;
  const std::uint64_t high = (bits.words[1] ^ flip) >> (from - 64);
  return std::min(from + static_cast<unsigned>(std::countr_zero(high)), unsigned{kBlockSize});
}

}  // namespace coordentry
