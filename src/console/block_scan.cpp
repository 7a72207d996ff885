#include "console/block_scan.h"

#include "console/byte_order.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace coordentry {
namespace {

constexpr unsigned char kEndOfInputByte = 0x1A;

// The bits of the bytes from `count` on, which are not delivered input.
BlockBits Undelivered(unsigned count) {
  const std::uint64_t all = ~std::uint64_t{0};
  return {{count >= 64 ? 0 : all << count,
           count >= 128 ? 0 : count <= 64 ? all : all << (count - 64)}};
}

BlockScan Finish(BlockBits stops, BlockBits endBytes, unsigned count) {
  const BlockBits beyond = Undelivered(count);
  return {{{stops.words[0] | beyond.words[0], stops.words[1] | beyond.words[1]}},
          ((endBytes.words[0] & ~beyond.words[0]) | (endBytes.words[1] & ~beyond.words[1])) != 0};
}

}  // namespace

template <std::endian order>
BlockScan ScanBlockByWords(const unsigned char* block, unsigned count) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x80 * kEveryByte;
  // Gathers the high bit of each byte into one byte, byte k's into bit k:
  // the products land on distinct bits, so no carry disturbs them.
  constexpr std::uint64_t kGather = 0x0102040810204080;
  BlockBits stops{}, endBytes{};
  for (unsigned w = 0; w < kBlockBits / 8; ++w) {
    const auto word = LoadLittleEndian<std::uint64_t, order>(block + 8 * w);
    // The high bit is set for a byte above 0x20: either its own high bit is,
    // or its low seven bits reach 0x21 (which cannot carry into the next byte).
    const std::uint64_t tokenBytes = (((word & ~kHighBits) + (0x80 - 0x21) * kEveryByte) | word);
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

template BlockScan ScanBlockByWords<std::endian::little>(const unsigned char*, unsigned);
template BlockScan ScanBlockByWords<std::endian::big>(const unsigned char*, unsigned);

#if defined(__SSE2__)
BlockScan ScanBlock(const unsigned char* block, unsigned count) {
  const __m128i blank = _mm_set1_epi8(0x20);
  const __m128i endByte = _mm_set1_epi8(static_cast<char>(kEndOfInputByte));
  BlockBits stops{}, endBytes{};
  for (unsigned part = 0; part < kBlockBits / 16; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    // Unsigned: a byte is at most 0x20 when the lesser of it and 0x20 is itself.
    const std::uint64_t stop = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, blank), bytes)));
    const std::uint64_t end =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, endByte)));
    const unsigned shift = 16 * (part % 4);
    stops.words[part / 4] |= stop << shift;
    endBytes.words[part / 4] |= end << shift;
  }
  return Finish(stops, endBytes, count);
}
#else
BlockScan ScanBlock(const unsigned char* block, unsigned count) {
  return ScanBlockByWords(block, count);
}
#endif

}  // namespace coordentry
