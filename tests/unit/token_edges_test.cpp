// Portable. ParseReal on tokens at the edges of the words it loads and of
// its tables of powers, each against the digit-by-digit rule's value worked
// out in exact arithmetic (tools/make_token_edge_values.py). Each token is
// read where nothing may be read after it (a read past it faults), and from
// a block in which bytes follow it that would change its value or its form
// were they taken: digits, a point, an exponent.
#include <string>

#include <gtest/gtest.h>

#include "console/number_parsing.h"
#include "support/extended_values.h"
#include "support/guarded_bytes.h"
#include "unit/token_edge_values.h"

namespace coordentry {
namespace {

using test_support::Hex;
using test_tables::kTokenEdgeValues;
using test_tables::TokenValue;

void ExpectValue(const TokenValue& c, const std::string& block, std::size_t readable,
                 const unsigned char* bytes) {
  const std::string token = c.token;
  const ParsedReal parsed = ParseReal(bytes, token.size(), readable);
  ASSERT_TRUE(parsed.wellFormed) << token << " in \"" << block << "\", " << readable << " readable";
  EXPECT_EQ(BitsOf(parsed.value), c.value)
      << token << " in \"" << block << "\", " << readable << " readable: gave "
      << Hex(BitsOf(parsed.value)) << ", want " << Hex(c.value);
}

TEST(TokenEdges, ValuesOfTheDigitByDigitRule) {
  for (const TokenValue& c : kTokenEdgeValues) {
    const std::string token = c.token;
    ExpectValue(c, token, token.size(), test_support::BeforeAGuardPage(token));
    for (const char* after : {"98765432109876543210", ".5", "e7", "5e-", ".", "e"}) {
      std::string block = token + after;
      block.resize(token.size() + 24, '9');
      const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
      ExpectValue(c, block, token.size(), bytes);
      ExpectValue(c, block, block.size(), bytes);
    }
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace coordentry
