// Portable: standard output, the prompts collected in one block of
// kStreamBlock bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/channel_bytes.h"
#include "platform/platform.h"

namespace coordentry {

// The one output stream of the process. Between operations fewer than
// kBlockSize bytes are pending; a block that becomes full is handed over at once.
struct OutputStream {
  alignas(kBlockAlignment) unsigned char block[kBlockSize] = {};  // as the input's block, see there
  platform::Handle handle = platform::kNoHandle;
  std::uint32_t pending = 0;
  bool open = false;
  bool characterDevice = false;
};

inline OutputStream gOutput;

// Puts the stream back as a new process has it.
void ResetOutputStream();

// Appends the bytes through the whole rule: opening standard output, handing
// over each block that becomes full.
void AppendBytes(const char* bytes, std::size_t count);
// Hands the pending bytes over; a failure sets its code.
void HandOverPending();

// Appends the bytes unchanged, a zero byte included. Inline, so that a
// constant text that leaves the block short of full is one copy of a known
// length: 77 instructions a triangle fewer than the same path out of line.
inline void WriteText(std::string_view text) {
  OutputStream& out = gOutput;
  // Fewer than kBlockSize bytes are pending, which the compiler cannot know.
  const std::uint32_t pending = out.pending % kBlockSize;
  if (out.open && text.size() < kBlockSize - pending) {
    std::memcpy(out.block + pending, text.data(), text.size());
    out.pending = pending + static_cast<std::uint32_t>(text.size());
    return;
  }
  AppendBytes(text.data(), text.size());
}

// Appends the decimal form: "-" for a negative value, no leading zeros.
void WriteNumber(std::int64_t value);

// Ends a write statement: a console gets the pending bytes now.
inline void FlushOutput() {
  if (gOutput.open && gOutput.characterDevice) HandOverPending();
}

// Appends CR LF, then ends the write statement as FlushOutput does.
inline void EndLine() {
  WriteText(std::string_view(kLineEnd, kLineEndLength));
  FlushOutput();
}

// Hands every pending byte to the platform, whatever standard output is.
void DrainOutput();

}  // namespace coordentry
