/*
 * Decodes prompt pieces from hex on first use and keeps each for the rest of the process, so
 * callers share one string by reference. The line builders join those pieces with the line end,
 * and the whole transcript is built from the lines. ShownOnATerminal works apart from them,
 * turning such bytes into UTF-8.
 */
#include "expected_text.h"

#include <stdexcept>

namespace coordentry::e2e {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw std::invalid_argument("not a hex digit");
}

}  // namespace

std::string FromHex(std::string_view hex) {
  std::string bytes;
  // Steps by whole pairs: empty input gives an empty string, and an unpaired last character is not
  // read.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])));
  }
  return bytes;
}

// "Введите координаты левой верхней и правой нижней вершин квадрата: "
const std::string& SquarePrompt() {
  static const std::string text = FromHex(
      "C2E2E5E4E8F2E520EAEEEEF0E4E8EDE0F2FB20EBE5E2EEE920E2E5F0F5EDE5E920E820"
      "EFF0E0E2EEE920EDE8E6EDE5E920E2E5F0F8E8ED20EAE2E0E4F0E0F2E03A20");
  return text;
}

// "Введите N: "
const std::string& CountPrompt() {
  static const std::string text = FromHex("C2E2E5E4E8F2E5204E3A20");
  return text;
}

// "Введите координаты вершин "
const std::string& TrianglePromptHead() {
  static const std::string text = FromHex("C2E2E5E4E8F2E520EAEEEEF0E4E8EDE0F2FB20E2E5F0F8E8ED20");
  return text;
}

// "го треугольника: "
const std::string& TrianglePromptTail() {
  static const std::string text = FromHex("E3EE20F2F0E5F3E3EEEBFCEDE8EAE03A20");
  return text;
}

std::string SquarePromptLine() { return SquarePrompt() + std::string(kLineEnd); }

std::string TrianglePromptLine(std::uint32_t number) {
  return TrianglePromptHead() + std::to_string(number) + TrianglePromptTail() +
         std::string(kLineEnd);
}

// The count prompt gets no line end, so the first triangle's prompt follows on its line; for 0 the
// text stops there.
std::string PromptsThroughTriangle(std::uint32_t triangles) {
  std::string all = SquarePromptLine() + CountPrompt();
  for (std::uint32_t i = 1; i <= triangles; ++i) all += TrianglePromptLine(i);
  return all;
}

std::string ShownOnATerminal(std::string_view cp1251) {
  std::string shown;
  for (const char c : cp1251) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for ASCII.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      shown.push_back(c);
    } else if (byte >= 0xC0) {
      // 0xE2 gives 0x410 + 0x22 = 0x432, written as D0 B2.
      const unsigned point = 0x410 + (byte - 0xC0u);
      shown.push_back(static_cast<char>(0xC0 | point >> 6));
      shown.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
      throw std::invalid_argument("no letter of the prompts");
    }
  }
  return shown;
}

}  // namespace coordentry::e2e
