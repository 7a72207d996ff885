// The input block's bytes classified all at once, one bit a byte: which of
// them end a token, so that a token's start and end are each found with a
// count of zero bits instead of a loop over its bytes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace coordentry {

inline constexpr unsigned kBlockBits = 128;

// Bit i stands for byte i of a 128-byte block; word 0 holds bytes 0 to 63.
struct BlockBits {
  std::uint64_t words[2];
};

struct BlockScan {
  // Bytes of 0x20 or below (the blanks and the end-of-input byte 0x1A), and
  // every byte from the delivered count on.
  BlockBits stops;
  // A 0x1A among the delivered bytes.
  bool endOfInputByte;
};

// Scans the first `count` (at most 128) bytes of `block`, whose 128 bytes may
// all be loaded.
BlockScan ScanBlock(const unsigned char* block, unsigned count);
// The same without vector instructions, where the processor has none, on a
// machine of byte order `order` (both are built, so that a test can hold
// each to the byte-wise definition on any machine).
template <std::endian order = std::endian::native>
BlockScan ScanBlockByWords(const unsigned char* block, unsigned count);

// The first bit at or after `from` (0 to 128) that is set (or, with
// `clear`, that is clear); 128 when there is none.
template <bool clear = false>
inline unsigned NextBit(const BlockBits& bits, unsigned from) {
  const std::uint64_t flip = clear ? ~std::uint64_t{0} : 0;
  if (from < 64) {
    const std::uint64_t low = (bits.words[0] ^ flip) >> from;
    if (low != 0) return from + static_cast<unsigned>(std::countr_zero(low));
    from = 64;
  }
  if (from >= kBlockBits) return kBlockBits;
  const std::uint64_t high = (bits.words[1] ^ flip) >> (from - 64);
  return std::min(from + static_cast<unsigned>(std::countr_zero(high)), kBlockBits);
}

// The 64 bits from bit `from` (0 to 128) on, bit k standing for bit
// from + k; those past bit 127 read as set.
inline std::uint64_t BitsFrom(const BlockBits& bits, unsigned from) {
  const std::uint64_t all = ~std::uint64_t{0};
  const unsigned shift = from % 64;
  const std::uint64_t low = from < 64 ? bits.words[0] : from < 128 ? bits.words[1] : all;
  const std::uint64_t high = from < 64 ? bits.words[1] : all;
  // Two shifts, since one of 64 bits is undefined.
  return (low >> shift) | ((high << 1) << (63 - shift));
}

}  // namespace coordentry
