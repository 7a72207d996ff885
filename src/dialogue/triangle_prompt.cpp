/*
 * Builds the prompt around a fixed point where the number ends, so the tail and line end are
 * written once and only the head moves left as the number grows.
 */
#include "dialogue/triangle_prompt.h"

#include <cstring>

namespace coordentry {

TrianglePrompt::TrianglePrompt(std::uint32_t number) {
  char* numberStart = FormatDecimal(number, text_ + kNumberEnd);
  std::memcpy(text_ + kNumberEnd, TrianglePromptTail.data(), TrianglePromptTail.size());
  std::memcpy(text_ + kNumberEnd + TrianglePromptTail.size(), "\r\n", 2);
  Place(static_cast<std::uint32_t>(numberStart - text_));
}

// From 9 to 10, Advance has left a 0 and stopped on the head's closing space, which becomes the 1
// before Place rewrites the head one byte earlier.
void TrianglePrompt::Grow(char* digit) {
  *digit = '1';
  Place(static_cast<std::uint32_t>(digit - text_));
}

void TrianglePrompt::Place(std::uint32_t numberStart) {
  const auto head = static_cast<std::uint32_t>(TrianglePromptHead.size());
  start_ = numberStart - head;
  std::memcpy(text_ + start_, TrianglePromptHead.data(), head);
  const std::uint32_t number = kNumberEnd - numberStart;
  const auto tail = static_cast<std::uint32_t>(TrianglePromptTail.size());
  // Ends count from start_: a one-digit number gives 26, 27, 44 and 46.
  ends_ = {head, head + number, head + number + tail, head + number + tail + 2};
}

}  // namespace coordentry
