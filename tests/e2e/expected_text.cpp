#include "expected_text.h"

#include <cstdio>
#include <stdexcept>

#include "program_under_test.h"

namespace coordentry::e2e {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw std::invalid_argument("not a hex digit");
}

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string FromHex(std::string_view hex) {
  std::string bytes;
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
  static const std::string text =
      FromHex("C2E2E5E4E8F2E520EAEEEEF0E4E8EDE0F2FB20E2E5F0F8E8ED20");
  return text;
}

// "го треугольника: "
const std::string& TrianglePromptTail() {
  static const std::string text = FromHex("E3EE20F2F0E5F3E3EEEBFCEDE8EAE03A20");
  return text;
}

std::string SquarePromptLine() { return SquarePrompt() + std::string(kLineEnd); }

std::string TrianglePromptLine(std::uint32_t number) {
  return TrianglePromptHead() + std::to_string(number) + TrianglePromptTail() + std::string(kLineEnd);
}

std::string PromptsThroughTriangle(std::uint32_t triangles) {
  std::string all = SquarePromptLine() + CountPrompt();
  for (std::uint32_t i = 1; i <= triangles; ++i) all += TrianglePromptLine(i);
  return all;
}

bool MatchesReport(const std::string& report, std::string_view kind, std::string_view message,
                   std::string* offset) {
  const std::string head =
      "Exception " + std::string(kind) + " in module " + Platform().moduleName + " at ";
  const std::string tail = ".\r\n" + std::string(message) + ".\r\n\r\n";
  constexpr std::size_t kDigits = 8;
  if (report.size() != head.size() + kDigits + tail.size()) return false;
  if (report.compare(0, head.size(), head) != 0) return false;
  if (report.compare(head.size() + kDigits, tail.size(), tail) != 0) return false;
  std::string digits = report.substr(head.size(), kDigits);
  for (char c : digits) {
    if (!IsUpperHex(c)) return false;
  }
  if (offset != nullptr) *offset = digits;
  return true;
}

std::string ReportOf(std::string_view kind, std::string_view message) {
  return "Exception " + std::string(kind) + " in module " + Platform().moduleName +
         " at XXXXXXXX.\r\n" + std::string(message) + ".\r\n\r\n";
}

std::string Visible(std::string_view bytes) {
  std::string shown;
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

}  // namespace coordentry::e2e
