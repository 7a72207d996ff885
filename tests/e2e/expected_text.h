// The bytes the program is expected to write, spelled out independently of
// its own sources: prompts as code page 1251 hex, and the fault report form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "process_runner.h"

namespace coordentry::e2e {

// "C2E2" -> the two bytes C2 E2.
std::string FromHex(std::string_view hex);

const std::string& SquarePrompt();        // 66 bytes
const std::string& CountPrompt();         // 11 bytes
const std::string& TrianglePromptHead();  // 26 bytes
const std::string& TrianglePromptTail();  // 17 bytes
inline constexpr std::string_view kLineEnd = "\r\n";

std::string SquarePromptLine();
std::string TrianglePromptLine(std::uint32_t number);
// Everything a redirected run writes when the dialogue reaches the end of
// the given triangle prompt: the square prompt line, the count prompt, and
// the prompt lines of triangles 1 to `triangles`.
std::string PromptsThroughTriangle(std::uint32_t triangles);

// The three lines of a report, with the offset taken as found: true when
// `report` is exactly "Exception <kind> in module <module> at <8 upper-case
// hex digits>." CR LF, "<message>." CR LF, CR LF. The offset goes to `offset`.
bool MatchesReport(const std::string& report, std::string_view kind, std::string_view message,
                   std::string* offset = nullptr);

// The report of a fault, with a placeholder offset, for failure messages.
std::string ReportOf(std::string_view kind, std::string_view message);

// Shows bytes readably in a failure message: CR and LF escaped, bytes above
// 0x7E in hex.
std::string Visible(std::string_view bytes);

}  // namespace coordentry::e2e
