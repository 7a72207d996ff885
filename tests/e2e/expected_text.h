// The bytes the program is expected to write, spelled out independently of
// its own sources: the prompts as code page 1251 hex, the line end, and the
// block in which redirected output goes out. The suite's one copy of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace coordentry::e2e {

// "C2E2" -> the two bytes C2 E2.
std::string FromHex(std::string_view hex);

const std::string& SquarePrompt();
const std::string& CountPrompt();
const std::string& TrianglePromptHead();
const std::string& TrianglePromptTail();
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::size_t kOutputBlock = 128;

std::string SquarePromptLine();
std::string TrianglePromptLine(std::uint32_t number);
// Everything a redirected run writes when the dialogue reaches the end of
// the given triangle prompt: the square prompt line, the count prompt, and
// the prompt lines of triangles 1 to `triangles`.
std::string PromptsThroughTriangle(std::uint32_t triangles);

// Code page 1251 text as a terminal shows it, in UTF-8: ASCII as it is, the
// letters А to я (0xC0 to 0xFF) as U+0410 to U+044F; the prompts have no
// other bytes.
std::string ShownOnATerminal(std::string_view cp1251);

}  // namespace coordentry::e2e
