// The fault report as the program writes it on standard error, read by every
// suite that sees one: "Exception <kind> in module <module> at <offset>."
// CR LF, "<message>." CR LF, then an empty line, CR LF.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace coordentry::test_support {

struct ExpectedReport {
  std::string_view kind;     // "EInOutError"
  std::string_view module;   // the file name the report gives, "coordentry.exe"
  std::string_view message;  // without its terminating point
  // The message is an ECMAScript regular expression, for the parts of it
  // that vary from run to run (an address).
  bool messageIsPattern = false;
  // The offset may have more than eight digits: a 64-bit address outside
  // every module has as many as it needs.
  bool offsetMayBeWider = false;
};

// True when `report` is exactly the expected report, its offset eight
// upper-case hex digits (or more, where allowed); those go to `offset`.
testing::AssertionResult IsReport(std::string_view report, const ExpectedReport& expected,
                                  std::string* offset = nullptr);

// `text` as a regular expression that matches it alone.
std::string RegexLiteral(std::string_view text);

}  // namespace coordentry::test_support
