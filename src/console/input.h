// Standard input: numbers and lines as the operator types them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "console/block_scan.h"
#include "console/io_status.h"
#include "console/number_parsing.h"
#include "platform/platform.h"
#include "processor/extended_real.h"

namespace coordentry {

// Bytes after the block that are never read into but may be loaded, so that
// a token near the block's end is still loaded in whole words.
inline constexpr std::uint32_t kInputSlack = 16;

// The one input stream of the process: the handle once obtained, and the
// bytes of the last block delivered that are not yet taken.
struct InputStream {
  bool obtained = false;
  platform::Handle handle = platform::kNoHandle;
  bool ended = false;  // end of input met; it stays met
  std::uint32_t next = 0;
  std::uint32_t count = 0;
  BlockScan scan = {};  // of the delivered bytes
  unsigned char block[kBlockSize + kInputSlack] = {};
};

extern InputStream gInput;

// Puts the stream back as a new process has it.
void ResetInputStream();

// One real; positive zero at end of input. A malformed token sets IoStatus
// to 106 and gives zero.
Extended ReadReal();

// One signed 64-bit integer; 0 at end of input. A malformed token sets
// IoStatus to 106 and gives 0.
std::int64_t ReadInteger();

// Drops the rest of the current line with its LF; returns at once at end of
// input.
void DiscardLine();

}  // namespace coordentry
