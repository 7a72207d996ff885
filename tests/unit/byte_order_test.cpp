// The word loads, run as a machine of each byte order would run them: byte k
// of the loaded bytes must land in bits 8k to 8k + 7 either way.
#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "console/byte_order.h"
#include "console/real_conversion.h"

namespace coordentry {
namespace {

constexpr unsigned char kBytes[12] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB,
                                      0xCD, 0xEF, 0x10, 0x32, 0x54, 0x76};

template <std::endian order>
void ExpectLittleEndianLoads() {
  EXPECT_EQ((LoadLittleEndian<std::uint64_t, order>(kBytes)), 0xEFCDAB8967452301u);
  EXPECT_EQ((LoadLittleEndian<std::uint64_t, order>(kBytes + 3)), 0x543210EFCDAB8967u);
  EXPECT_EQ((LoadLittleEndian<std::uint32_t, order>(kBytes)), 0x67452301u);
  EXPECT_EQ((LoadLittleEndian<std::uint32_t, order>(kBytes + 5)), 0x10EFCDABu);
}

TEST(ByteOrder, LoadsPutTheFirstByteLowestOnEitherOrder) {
  ExpectLittleEndianLoads<std::endian::little>();
  ExpectLittleEndianLoads<std::endian::big>();
}

// The machine's own load of the other order is the swapped word, so a path
// that skipped the conversion would fail the tests above on any machine.
TEST(ByteOrder, TheOtherOrderLoadsTheSwappedWord) {
  EXPECT_EQ((LoadInOrder<std::uint64_t, std::endian::little>(kBytes)), 0xEFCDAB8967452301u);
  EXPECT_EQ((LoadInOrder<std::uint64_t, std::endian::big>(kBytes)), 0x0123456789ABCDEFu);
  EXPECT_EQ((LoadInOrder<std::uint32_t, std::endian::big>(kBytes)), 0x01234567u);
}

// Every length and every readable count up to past a word: the bytes below
// the length in order, zeros above.
template <std::endian order>
void ExpectUpToEight() {
  for (std::size_t readable = 0; readable <= 9; ++readable) {
    for (std::size_t length = 0; length <= readable; ++length) {
      std::uint64_t expected = 0;
      for (std::size_t k = 0; k < length && k < 8; ++k) {
        expected |= std::uint64_t{kBytes[k]} << (8 * k);
      }
      EXPECT_EQ(real_conversion::LoadUpToEight<order>(kBytes, length, readable), expected)
          << "length " << length << ", readable " << readable << ", "
          << (order == std::endian::big ? "big" : "little") << "-endian";
    }
  }
}

TEST(ByteOrder, ShortLoadsKeepTheTokensBytesInOrder) {
  ExpectUpToEight<std::endian::little>();
  ExpectUpToEight<std::endian::big>();
}

}  // namespace
}  // namespace coordentry
