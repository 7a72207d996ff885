// Comparisons of bytes, with failure messages that show them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace coordentry::test_support {

testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected);

// Shows bytes readably in a failure message: CR and LF escaped, bytes above
// 0x7E in hex.
std::string Visible(std::string_view bytes);

}  // namespace coordentry::test_support
