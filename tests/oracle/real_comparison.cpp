#include "real_comparison.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "console/number_parsing.h"
#include "mpfr_model.h"
#include "processor/extended_real.h"

namespace coordentry::oracle {
namespace {

ExtendedBits BitsOf(Extended value) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return bits;
}

std::uint64_t BitsOf(double value) {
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

ProgramResult RunProgram(const std::string& token) {
  ProgramResult result;
  std::feclearexcept(FE_ALL_EXCEPT);
  result.parsed = ParseReal(reinterpret_cast<const unsigned char*>(token.data()), token.size());
  result.overflow = std::fetestexcept(FE_OVERFLOW) != 0;
  if (result.overflow) return result;
  // The dialogue's store; a plain conversion must give the same double.
  double stored = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  StoreReal(stored, result.parsed.value);
  result.narrowingOverflow = std::fetestexcept(FE_OVERFLOW) != 0;
  result.doubleBits = BitsOf(stored);
  volatile Extended wide = result.parsed.value;
  result.castBits = BitsOf(static_cast<double>(wide));
  return result;
}

// The token as the reader meets it in its input block: further bytes, here
// digits, stand after it and may be loaded with it, but must not change a
// bit of the result. At the block's start and close to its end.
std::string BlockDifference(const std::string& token, const ParsedReal& alone, bool overflow) {
  constexpr std::size_t kBlock = 128;
  const std::size_t offsets[] = {0, kBlock - token.size() - 3, kBlock - token.size()};
  for (std::size_t offset : offsets) {
    unsigned char block[kBlock];
    std::memset(block, '9', sizeof block);
    std::memcpy(block + offset, token.data(), token.size());
    std::feclearexcept(FE_ALL_EXCEPT);
    const ParsedReal inBlock = ParseReal(block + offset, token.size(), kBlock - offset);
    const bool blockOverflow = std::fetestexcept(FE_OVERFLOW) != 0;
    if (inBlock.wellFormed != alone.wellFormed || blockOverflow != overflow ||
        std::memcmp(&inBlock.value, &alone.value, 10) != 0) {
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
  const ProgramResult got = RunProgram(token);
  std::ostringstream why;
  if (std::string inBlock = BlockDifference(token, got.parsed, got.overflow); !inBlock.empty()) {
    why << inBlock;
  } else if (got.parsed.wellFormed != want.wellFormed) {
    why << "well-formed " << got.parsed.wellFormed << ", want " << want.wellFormed;
  } else if (!want.wellFormed) {
    // The value that comes with code 106 is stored before the check: it must
    // store without a fault.
    Extended v = got.parsed.value;
    if (got.overflow || !std::isfinite(v) || std::fabs(v) > DBL_MAX || got.narrowingOverflow) {
      why << "malformed token gave a value that cannot be stored";
    }
  } else if (got.overflow != want.overflow) {
    why << "overflow " << got.overflow << ", want " << want.overflow;
  } else if (BitsOf(got.parsed.value) != want.extended) {
    why << "extended " << Hex(BitsOf(got.parsed.value)) << ", want " << Hex(want.extended);
  } else if (!want.overflow) {
    if (got.narrowingOverflow != want.narrowingOverflow) {
      why << "narrowing overflow " << got.narrowingOverflow << ", want "
          << want.narrowingOverflow;
    } else if (got.doubleBits != want.doubleBits) {
      why << "double " << Hex(got.doubleBits) << ", want " << Hex(want.doubleBits);
    } else if (got.castBits != got.doubleBits) {
      why << "plain conversion " << Hex(got.castBits) << " differs from the store";
    }
  }
  return why.str();
}

}  // namespace coordentry::oracle
