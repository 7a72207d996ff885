// Portable: standard output, the prompts collected in one block (kBlockSize bytes).
#pragma once

#include <cstdint>
#include <string_view>

namespace coordentry {

// Puts the stream back as a new process has it.
void ResetOutputStream();

// Appends the bytes unchanged, a zero byte included.
void WriteText(std::string_view text);
// Appends the decimal form: "-" for a negative value, no leading zeros.
void WriteNumber(std::int64_t value);
// Appends CR LF, then ends the write statement as FlushOutput does.
void EndLine();
// Ends a write statement: a console gets the pending bytes now.
void FlushOutput();
// Hands every pending byte to the platform, whatever standard output is.
void DrainOutput();

}  // namespace coordentry
