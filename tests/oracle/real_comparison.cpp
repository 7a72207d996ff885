#include "real_comparison.h"

#include <cstring>
#include <iomanip>
#include <sstream>
#include <type_traits>

#include "console/channel_bytes.h"
#include "console/number_parsing.h"
#include "support/extended_values.h"
#include "mpfr_model.h"
#include "support/overflow_watch.h"
#include "processor/extended_real.h"

namespace coordentry::oracle {
namespace {

ExtendedBits ModelBitsOf(Extended value) {
  const test_support::ExtendedBits bits = BitsOf(value);
  return {bits.significand, bits.signExponent};
}

std::uint64_t DoubleBits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return bits;
}

struct ProgramResult {
  ParsedReal parsed{};
  bool overflow = false;
  bool narrowingOverflow = false;
  std::uint64_t doubleBits = 0;
  std::uint64_t castBits = 0;
};

// Where the reals are a type of the compiler's, its plain conversion to a
// double; elsewhere the store is the only one.
template <class Real>
std::uint64_t CastBits(Real value, std::uint64_t stored) {
  if constexpr (std::is_floating_point_v<Real>) {
    volatile Real wide = value;
    return DoubleBits(static_cast<double>(wide));
  } else {
    return stored;
  }
}

ProgramResult RunProgram(const std::string& token, test_support::OverflowWatch& watch) {
  ProgramResult result;
  watch.Clear();
  result.parsed = ParseReal(reinterpret_cast<const unsigned char*>(token.data()), token.size());
  result.overflow = watch.Overflowed();
  if (result.overflow) return result;
  // The dialogue's store; a plain conversion must give the same double.
  double stored = 0;
  watch.Clear();
  StoreReal(stored, result.parsed.value);
  result.narrowingOverflow = watch.Overflowed();
  result.doubleBits = DoubleBits(stored);
  result.castBits = CastBits(result.parsed.value, result.doubleBits);
  return result;
}

// The token as the reader meets it in its input block: further bytes, here
// digits, stand after it and may be loaded with it, but must not change a
// bit of the result. At the block's start and close to its end.
std::string BlockDifference(const std::string& token, const ParsedReal& alone, bool overflow,
                            test_support::OverflowWatch& watch) {
  constexpr std::size_t kBlock = kBlockSize;
  const std::size_t offsets[] = {0, kBlock - token.size() - 3, kBlock - token.size()};
  for (std::size_t offset : offsets) {
    unsigned char block[kBlock];
    std::memset(block, '9', sizeof block);
    std::memcpy(block + offset, token.data(), token.size());
    watch.Clear();
    const ParsedReal inBlock = ParseReal(block + offset, token.size(), kBlock - offset);
    const bool blockOverflow = watch.Overflowed();
    if (inBlock.wellFormed != alone.wellFormed || blockOverflow != overflow ||
        BitsOf(inBlock.value) != BitsOf(alone.value)) {
      return "differs when read at offset " + std::to_string(offset) + " of an input block";
    }
  }
  return {};
}

std::string Hex(const ExtendedBits& bits) {
  std::ostringstream text;
  text << std::hex << std::setfill('0') << std::setw(4) << bits.signAndExponent << ':'
       << std::setw(16) << bits.significand;
  return text.str();
}

std::string Hex(std::uint64_t bits) {
  std::ostringstream text;
  text << std::hex << std::setfill('0') << std::setw(16) << bits;
  return text.str();
}

}  // namespace

std::string RealDifference(const std::string& token) {
  const ModelResult want = ModelParseReal(token);
  test_support::OverflowWatch watch;
  const ProgramResult got = RunProgram(token, watch);
  std::ostringstream why;
  if (std::string inBlock = BlockDifference(token, got.parsed, got.overflow, watch);
      !inBlock.empty()) {
    why << inBlock;
  } else if (got.parsed.wellFormed != want.wellFormed) {
    why << "well-formed " << got.parsed.wellFormed << ", want " << want.wellFormed;
  } else if (!want.wellFormed) {
    // The value that comes with code 106 is stored before the check: it must
    // store without a fault.
    if (got.overflow || test_support::BeyondTheDoubles(BitsOf(got.parsed.value)) ||
        got.narrowingOverflow) {
      why << "malformed token gave a value that cannot be stored";
    }
  } else if (got.overflow != want.overflow) {
    why << "overflow " << got.overflow << ", want " << want.overflow;
  } else if (ModelBitsOf(got.parsed.value) != want.extended) {
    why << "extended " << Hex(ModelBitsOf(got.parsed.value)) << ", want " << Hex(want.extended);
  } else if (!want.overflow) {
    if (got.narrowingOverflow != want.narrowingOverflow) {
      why << "narrowing overflow " << got.narrowingOverflow << ", want " << want.narrowingOverflow;
    } else if (got.doubleBits != want.doubleBits) {
      why << "double " << Hex(got.doubleBits) << ", want " << Hex(want.doubleBits);
    } else if (got.castBits != got.doubleBits) {
      why << "plain conversion " << Hex(got.castBits) << " differs from the store";
    }
  }
  return why.str();
}

}  // namespace coordentry::oracle
