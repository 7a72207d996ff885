// Real tokens for the oracle: random ones over the whole grammar, and the
// extremes where the steps of the conversion and the narrowing are tight.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace coordentry::oracle {

// Well-formed tokens of every shape, with some of them broken by one byte.
std::vector<std::string> RandomRealTokens(std::mt19937_64& random, std::size_t count);

// Decimal strings around the edges of the two formats: the largest and
// smallest extended and double values, the subnormals, the points where the
// narrowing ties; at several lengths, both signs.
std::vector<std::string> BoundaryRealTokens(std::mt19937_64& random);

// Mantissas of 64 digits, with and without a point and exponent.
std::vector<std::string> LongMantissaTokens(std::mt19937_64& random);

// Total exponents around +-4932 and +-5120, all-zero digits included.
std::vector<std::string> ThresholdRealTokens(std::mt19937_64& random);

// Integers exactly half way between two doubles, so that the narrowing's
// ties-to-even decides; with fraction zeros and signs.
std::vector<std::string> NarrowingTieTokens(std::mt19937_64& random);

}  // namespace coordentry::oracle
