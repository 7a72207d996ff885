/*
 * Builds one regular expression from the expected fields, matches the report against it and hands
 * out the offset's digits; on a mismatch the message shows both texts escaped.
 */
#include "support/fault_report.h"

#include <regex>

#include "support/byte_assertions.h"

namespace coordentry::test_support {
namespace {

std::string MessagePattern(const ExpectedReport& expected) {
  if (!expected.messageIsPattern) return RegexLiteral(expected.message);
  // The group keeps an alternation such as a|b within the message, instead of letting it split the
  // whole report's pattern.
  return "(?:" + std::string(expected.message) + ")";
}

// The whole report, the offset's digits as the first group.
std::regex ReportPattern(const ExpectedReport& expected) {
  // The offset's quantifier comes out as {8}, or as {8,} where a wider offset is allowed.
  return std::regex("Exception " + RegexLiteral(expected.kind) + " in module " +
                    RegexLiteral(expected.module) + " at ([0-9A-F]{8" +
                    (expected.offsetMayBeWider ? "," : "") + "})\\.\r\n" +
                    MessagePattern(expected) + "\\.\r\n\r\n");
}

// The report with a placeholder offset, for failure messages.
std::string Shown(const ExpectedReport& expected) {
  return "Exception " + std::string(expected.kind) + " in module " + std::string(expected.module) +
         " at XXXXXXXX.\r\n" + std::string(expected.message) + ".\r\n\r\n";
}

}  // namespace

testing::AssertionResult IsReport(std::string_view report, const ExpectedReport& expected,
                                  std::string* offset) {
  std::match_results<std::string_view::const_iterator> found;
  // regex_match must consume the whole report, so extra bytes before or after it fail.
  if (std::regex_match(report.begin(), report.end(), found, ReportPattern(expected))) {
    // Written on a match only: after a failure the caller's string keeps its old content.
    if (offset != nullptr) *offset = found[1].str();
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "not the expected report\n  got:      " << Visible(report)
         << "\n  expected: " << Visible(Shown(expected))
         << (expected.messageIsPattern ? " (the message a regular expression)" : "");
}

std::string RegexLiteral(std::string_view text) {
  static constexpr std::string_view kSyntax = "\\^$.*+?()[]{}|";
  std::string literal;
  for (char c : text) {
    // The backslash is in the set too, so a.b becomes a\.b and a single backslash becomes two.
    if (kSyntax.find(c) != std::string_view::npos) literal.push_back('\\');
    literal.push_back(c);
  }
  return literal;
}

}  // namespace coordentry::test_support
