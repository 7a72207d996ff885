// Portable: words loaded from bytes in one order on every machine: byte k of
// the loaded bytes lands in bits 8k to 8k + 7, as on a little-endian machine.
// The machine's byte order is a parameter, so that a test can run a word path
// as a machine of the other order would run it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace coordentry {

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

// A one in every byte of a word, the unit of the word-at-a-time tests.
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;

template <class Word>
constexpr Word ByteSwap(Word word) {
  static_assert(sizeof(Word) == 4 || sizeof(Word) == 8);
  if constexpr (sizeof(Word) == 8) {
    return __builtin_bswap64(word);
  } else {
    return __builtin_bswap32(word);
  }
}

// The bytes p[0 .. sizeof(Word)) as a machine of byte order `order` loads
// them into a word.
template <class Word, std::endian order>
inline Word LoadInOrder(const unsigned char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (order != std::endian::native) word = ByteSwap(word);
  return word;
}

// The bytes p[0 .. sizeof(Word)), byte k in bits 8k to 8k + 7, on a machine
// of byte order `order`.
template <class Word, std::endian order = std::endian::native>
inline Word LoadLittleEndian(const unsigned char* p) {
  const Word word = LoadInOrder<Word, order>(p);
  if constexpr (order == std::endian::big) return ByteSwap(word);
  return word;
}

}  // namespace coordentry
