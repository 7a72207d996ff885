#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogue/prompts.h"
#include "dialogue/triangle_prompt.h"

namespace coordentry {
namespace {

// The four texts as the prompt holds them.
std::vector<std::string> Texts(const TrianglePrompt& prompt) {
  std::vector<std::string> texts;
  std::uint32_t begin = 0;
  for (std::uint32_t end : prompt.Ends()) {
    texts.emplace_back(prompt.Text() + begin, end - begin);
    begin = end;
  }
  return texts;
}

std::vector<std::string> Expected(std::uint64_t number) {
  return {std::string(TrianglePromptHead), std::to_string(number), std::string(TrianglePromptTail),
          "\r\n"};
}

// From each start, the numbers counted up across every carry that gains a
// digit and some that do not.
TEST(TrianglePrompt, CountsUpInPlaceAcrossEveryCarry) {
  const std::pair<std::uint32_t, std::uint32_t> runs[] = {
      {1, 1200}, {9999, 10001}, {99999, 100001}, {999999, 1000001}, {9999999, 10000001},
      {44739238, 44739242}, {99999999, 100000001}, {999999999, 1000000001},
      {4294967290, 4294967295}};
  for (const auto& [first, last] : runs) {
    TrianglePrompt prompt(first);
    for (std::uint64_t number = first; number <= last; ++number) {
      ASSERT_EQ(Texts(prompt), Expected(number)) << number;
      prompt.Advance();
    }
  }
}

// One past the largest count is still counted right, with its eleventh digit.
TEST(TrianglePrompt, TheLargestNumberGrowsAnEleventhDigit) {
  TrianglePrompt prompt(4294967295u);
  prompt.Advance();
  EXPECT_EQ(Texts(prompt), Expected(4294967296u));
}

}  // namespace
}  // namespace coordentry
