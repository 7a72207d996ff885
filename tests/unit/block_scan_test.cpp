#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "console/block_scan.h"

namespace coordentry {
namespace {

bool Bit(const BlockBits& bits, unsigned i) { return (bits.words[i / 64] >> (i % 64)) & 1; }

// The scan as its definition reads, byte by byte.
void ExpectScanOf(const unsigned char* block, unsigned count, const BlockScan& scan,
                  const char* which) {
  bool endByte = false;
  for (unsigned i = 0; i < kBlockSize; ++i) {
    const bool stop = i >= count || EndsToken(block[i]);
    ASSERT_EQ(Bit(scan.stops, i), stop) << which << ": byte " << i << " of " << count
                                        << " delivered, 0x" << std::hex << int{block[i]};
    endByte = endByte || (i < count && block[i] == kEndOfInputByte);
  }
  EXPECT_EQ(scan.endOfInputByte, endByte) << which << ", " << count << " delivered";
}

// The scan runs as a machine of either byte order would run it.
void ExpectBothScans(const unsigned char* block, unsigned count) {
  ExpectScanOf(block, count, ScanBlock<std::endian::little>(block, count), "little-endian");
  ExpectScanOf(block, count, ScanBlock<std::endian::big>(block, count), "big-endian");
}

// Every byte value in every position of a word, beside bytes that could
// carry or borrow into it (0x00, 0x20, 0x21, 0x7F, 0x80, 0xFF, 0x1A).
TEST(BlockScan, EveryByteValueAtEveryPlaceOfAWord) {
  const unsigned char neighbours[] = {0x00, 0x19, 0x1A, 0x1B, 0x20, 0x21, 0x7F, 0x80, 0xA0, 0xFF};
  for (unsigned char neighbour : neighbours) {
    unsigned char block[kBlockSize];
    for (unsigned value = 0; value < 256; ++value) {
      std::fill(block, block + kBlockSize, neighbour);
      for (unsigned place = 0; place < 16; ++place) {
        block[place * 9 % kBlockSize] = static_cast<unsigned char>(value);
      }
      ExpectBothScans(block, kBlockSize);
    }
  }
}

// The delivered count cuts both masks: a 0x1A past it is old input, and
// every bit past it is a stop.
TEST(BlockScan, BytesPastTheCountAreStopsAndNoInput) {
  unsigned char block[kBlockSize];
  std::fill(block, block + kBlockSize, '7');
  block[100] = 0x1A;
  for (unsigned count : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, 100u, 101u, 127u, 128u}) {
    ExpectBothScans(block, count);
  }
}

TEST(BlockScan, RandomBlocks) {
  std::mt19937 random(20240607);
  const unsigned char likely[] = {' ', '\n', '\r', '\t', 0x00, 0x1A,
                                  '1', '-',  '.',  'e',  0xC2, 0x7F};
  for (int round = 0; round < 2000; ++round) {
    unsigned char block[kBlockSize];
    for (unsigned char& byte : block) {
      byte = random() % 2 ? likely[random() % sizeof likely] : static_cast<unsigned char>(random());
    }
    ExpectBothScans(block, random() % (kBlockSize + 1));
  }
}

TEST(BlockScan, NextBitFindsTheFirstSetOrClearBitFromAnyPlace) {
  std::mt19937 random(7);
  std::vector<BlockBits> patterns = {{{0, 0}},          {{~0ull, ~0ull}},  {{1, 0}},
                                     {{0, 1ull << 63}}, {{1ull << 63, 1}}, {{0, ~0ull}},
                                     {{~0ull, 0}}};
  for (int i = 0; i < 50; ++i)
    patterns.push_back({{random() * 0x100000001ull, random() * 0x100000001ull}});
  for (const BlockBits& bits : patterns) {
    for (unsigned from = 0; from <= kBlockSize; ++from) {
      unsigned set = from, clear = from;
      while (set < kBlockSize && !Bit(bits, set)) ++set;
      while (clear < kBlockSize && Bit(bits, clear)) ++clear;
      EXPECT_EQ(NextBit(bits, from), set)
          << std::hex << bits.words[1] << ' ' << bits.words[0] << " from " << std::dec << from;
      EXPECT_EQ(NextBit<true>(bits, from), clear)
          << std::hex << bits.words[1] << ' ' << bits.words[0] << " from " << std::dec << from;
    }
  }
}

}  // namespace
}  // namespace coordentry
