// Portable: standard input, numbers and lines as the operator types them.
#pragma once

#include <cstdint>

#include "processor/extended_real.h"

namespace coordentry {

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
