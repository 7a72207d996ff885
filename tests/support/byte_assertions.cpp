/*
 * Compares two byte strings and, where they differ, reports the first differing offset, both
 * lengths and both texts in escaped form.
 */
#include "support/byte_assertions.h"

#include <cstdio>

namespace coordentry::test_support {

testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return testing::AssertionSuccess();
  std::size_t first = 0;
  // Where one text is a prefix of the other, this stops at the shorter length: "ab" against "abc"
  // gives offset 2.
  while (first < actual.size() && first < expected.size() && actual[first] == expected[first]) {
    ++first;
  }
  return testing::AssertionFailure()
         << "bytes differ from offset " << first << " (got " << actual.size() << " bytes, expected "
         << expected.size() << ")\n  got:      " << Visible(actual)
         << "\n  expected: " << Visible(expected);
}

std::string Visible(std::string_view bytes) {
  std::string shown;
  // Unsigned, so that 0xFF prints as \xFF; a negative char would widen to eight hex digits.
  for (unsigned char c : bytes) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c < 0x20 || c > 0x7E) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown.push_back(static_cast<char>(c));
    }
  }
  return shown;
}

}  // namespace coordentry::test_support
