// Portable: the number grammars of the operator's tokens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "processor/extended_real.h"

namespace coordentry {

inline constexpr std::size_t kRealTokenLimit = 64;
inline constexpr std::size_t kIntegerTokenLimit = 32;

template <class Real>
struct ParsedRealOf {
  Real value;
  bool wellFormed;
};
using ParsedReal = ParsedRealOf<Extended>;

struct ParsedInteger {
  std::int64_t value;
  bool wellFormed;
};

// `token` holds 1 to kRealTokenLimit bytes. The value is computed in the
// extended format; a product beyond its range is an overflow fault before
// the call returns. `readable` (at least `length`) bytes from `token` may be
// loaded; those past the token play no part, they only let the digits be
// loaded in whole words.
// The value alone, the flag apart: the value stays in a register.
Extended ParseReal(const unsigned char* token, std::size_t length, std::size_t readable,
                   bool& wellFormed);
inline ParsedReal ParseReal(const unsigned char* token, std::size_t length, std::size_t readable) {
  ParsedReal parsed;
  parsed.value = ParseReal(token, length, readable, parsed.wellFormed);
  return parsed;
}
inline ParsedReal ParseReal(const unsigned char* token, std::size_t length) {
  return ParseReal(token, length, length);
}

// `token` holds 1 to kIntegerTokenLimit bytes: decimal, or hexadecimal after
// "$", "x", "X", "0x" or "0X", with an optional sign.
ParsedInteger ParseInteger(const unsigned char* token, std::size_t length);

}  // namespace coordentry
