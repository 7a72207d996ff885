// Portable: the console text channel's facts about its bytes and blocks, each once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace coordentry {

// Every platform read and write carries at most one block; the input and
// the output each buffer one.
inline constexpr std::uint32_t kBlockSize = platform::kStreamBlock;

// Where the blocks begin: on a cache line's boundary, 64 bytes on the
// machines the program runs on.
inline constexpr std::size_t kBlockAlignment = 64;

inline constexpr unsigned char kEndOfInputByte = 0x1A;  // Ctrl+Z
inline constexpr unsigned char kLineFeed = 0x0A;

// What ends a line the program writes, on standard output and in the fault
// report: CR LF, here with a zero after it.
inline constexpr char kLineEnd[] = "\r\n";
inline constexpr std::size_t kLineEndLength = sizeof kLineEnd - 1;

// The bytes up to this one end a token: the blanks and the end-of-input byte.
inline constexpr unsigned char kLastStopByte = 0x20;

constexpr bool EndsToken(unsigned char byte) { return byte <= kLastStopByte; }
constexpr bool IsBlank(unsigned char byte) { return EndsToken(byte) && byte != kEndOfInputByte; }

}  // namespace coordentry
