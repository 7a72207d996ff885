// Portable: the scan of an input block for the bytes that end a token.
#include "console/block_scan.h"

#include "console/byte_order.h"

namespace coordentry {
namespace {

// The bits of the bytes from `count` on, which are not delivered input.
BlockBits Undelivered(unsigned count) {
  const std::uint64_t all = ~std::uint64_t{0};
  if (count >= kBlockSize) return {{0, 0}};
  if (count >= 64) return {{0, all << (count - 64)}};
  return {{all << count, all}};
}

BlockScan Finish(BlockBits stops, BlockBits endBytes, unsigned count) {
  const BlockBits beyond = Undelivered(count);
  return {{{stops.words[0] | beyond.words[0], stops.words[1] | beyond.words[1]}},
          ((endBytes.words[0] & ~beyond.words[0]) | (endBytes.words[1] & ~beyond.words[1])) != 0};
}

}  // namespace

template <std::endian order>
BlockScan ScanBlock(const unsigned char* block, unsigned count) {
  constexpr std::uint64_t kHighBits = 0x80 * kEveryByte;
  // Gathers the high bit of each byte into one byte, byte k's into bit k:
  // the products land on distinct bits, so no carry disturbs them.
  constexpr std::uint64_t kGather = 0x0102040810204080;
  BlockBits stops{}, endBytes{};
  for (unsigned w = 0; w < kBlockSize / 8; ++w) {
    const auto word = LoadLittleEndian<std::uint64_t, order>(block + std::size_t{8} * w);
    // EndsToken, a byte at a time: the high bit is set for a byte above the
    // last stop byte, either its own high bit or, since its low seven bits
    // reach the next byte value, a carry (which cannot run into the next
    // byte).
    const std::uint64_t tokenBytes =
        ((word & ~kHighBits) + (0x80 - (kLastStopByte + 1)) * kEveryByte) | word;
    const std::uint64_t stopFlags = ~tokenBytes & kHighBits;
    // The zero bytes of word ^ 0x1A...: a borrow starts only at one, so a
    // flag above a true one may be false, but the lowest flag is always true;
    // whether any flag lies among the delivered bytes is exact.
    const std::uint64_t x = word ^ (kEndOfInputByte * kEveryByte);
    const std::uint64_t endFlags = (x - kEveryByte) & ~x & kHighBits;
    const unsigned shift = 8 * (w % 8);
    stops.words[w / 8] |= (((stopFlags >> 7) * kGather) >> 56) << shift;
    endBytes.words[w / 8] |= (((endFlags >> 7) * kGather) >> 56) << shift;
  }
  return Finish(stops, endBytes, count);
}

template BlockScan ScanBlock<std::endian::little>(const unsigned char*, unsigned);
template BlockScan ScanBlock<std::endian::big>(const unsigned char*, unsigned);

}  // namespace coordentry
