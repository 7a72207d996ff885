// The bytes the program is expected to write, spelled out independently of
// its own sources: the prompts as code page 1251 hex.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace coordentry::e2e
