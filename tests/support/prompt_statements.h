// Portable. The dialogue's write statements, made of the program's own
// prompts, line end and block, for the unit tests that count the bytes that
// reach the scripted backend: a change of a prompt or of the block changes
// them with it. (The end-to-end suite holds its own copy of the texts.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/channel_bytes.h"
#include "dialogue/prompts.h"

namespace coordentry::test_support {

inline std::string SquareStatement() { return std::string(SquarePrompt) + kLineEnd; }
inline std::string CountStatement() { return std::string(CountPrompt); }
inline std::string TriangleStatement(std::uint32_t number) {
  return std::string(TrianglePromptHead) + std::to_string(number) +
         std::string(TrianglePromptTail) + kLineEnd;
}

// Everything a redirected run has appended once it has written the prompt of
// triangle `triangles`: the square's, the count's and the triangles'.
inline std::string StatementsThroughTriangle(std::uint32_t triangles) {
  std::string all = SquareStatement() + CountStatement();
  for (std::uint32_t i = 1; i <= triangles; ++i) all += TriangleStatement(i);
  return all;
}

// The scripted backend's record of one write call of `bytes` bytes.
inline std::string WriteOf(std::size_t bytes) { return "write " + std::to_string(bytes); }
inline std::string WriteOf(const std::string& statement) { return WriteOf(statement.size()); }

}  // namespace coordentry::test_support
