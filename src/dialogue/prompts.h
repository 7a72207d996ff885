// Portable: the prompts, as code page 1251 bytes.
#pragma once

#include <string_view>

namespace coordentry {

// "Введите координаты левой верхней и правой нижней вершин квадрата: "
inline constexpr std::string_view SquarePrompt =
    "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xEA\xEE\xEE\xF0\xE4\xE8\xED\xE0\xF2\xFB "
    "\xEB\xE5\xE2\xEE\xE9 \xE2\xE5\xF0\xF5\xED\xE5\xE9 \xE8 \xEF\xF0\xE0\xE2\xEE\xE9 "
    "\xED\xE8\xE6\xED\xE5\xE9 \xE2\xE5\xF0\xF8\xE8\xED \xEA\xE2\xE0\xE4\xF0\xE0\xF2\xE0: ";

// "Введите N: "
inline constexpr std::string_view CountPrompt = "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 N: ";

// "Введите координаты вершин ", then the triangle's number
inline constexpr std::string_view TrianglePromptHead =
    "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xEA\xEE\xEE\xF0\xE4\xE8\xED\xE0\xF2\xFB "
    "\xE2\xE5\xF0\xF8\xE8\xED ";

// "го треугольника: ", right after the number
inline constexpr std::string_view TrianglePromptTail =
    "\xE3\xEE \xF2\xF0\xE5\xF3\xE3\xEE\xEB\xFC\xED\xE8\xEA\xE0: ";

static_assert(SquarePrompt.size() == 66 && CountPrompt.size() == 11 &&
              TrianglePromptHead.size() == 26 && TrianglePromptTail.size() == 17);

}  // namespace coordentry
