// The prompt for triangle i as one text: the head, i in decimal, the tail
// and the line end, with the number counted up in place from one triangle
// to the next.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/decimal.h"
#include "dialogue/prompts.h"

namespace coordentry {

class TrianglePrompt {
 public:
  explicit TrianglePrompt(std::uint32_t number);

  // The four texts back to back, each ending where Ends() says: the head,
  // the number, the tail, the line end.
  const char* Text() const { return text_ + start_; }
  std::span<const std::uint32_t> Ends() const { return ends_; }

  // The prompt of the next number.
  void Advance() {
    char* digit = text_ + kNumberEnd - 1;
    while (*digit == '9') *digit-- = '0';
    if (digit >= text_ + start_ + TrianglePromptHead.size()) {
      ++*digit;
    } else {
      Grow(digit);
    }
  }

 private:
  // The carry stops at the head's last byte.
  static_assert(TrianglePromptHead.back() == ' ');
  // The number ends at a fixed place; the head moves when it gains a digit.
  static constexpr std::uint32_t kNumberEnd =
      static_cast<std::uint32_t>(TrianglePromptHead.size() + kLongestDecimal);

  // A carry out of the leading digit at `digit`, which is the head's last byte.
  void Grow(char* digit);
  void Place(std::uint32_t numberStart);

  char text_[kNumberEnd + TrianglePromptTail.size() + 2];
  std::uint32_t start_ = 0;
  std::array<std::uint32_t, 4> ends_ = {};
};

}  // namespace coordentry
