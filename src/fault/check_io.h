// Portable: the I/O check that closes each of the dialogue's statements, and
// the table that names the I/O codes. The report calls the check once more
// before it writes.
#pragma once

#include <cstdint>

namespace coordentry {

struct TErrorRec {
  std::int32_t Code;
  const char* Message;
};

// Raises EInOutError when IoStatus holds a code, clearing it; otherwise does
// nothing. The fault address is the return point of this call.
[[gnu::noinline]] void CheckIo();

}  // namespace coordentry
