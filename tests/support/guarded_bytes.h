// Portable: the declaration; each system defines it (guarded_bytes_posix.cpp,
// guarded_bytes_windows.cpp). Bytes placed so that the last of them is the
// last byte before a page that may not be read: a read past them faults in
// every build, not only under the sanitizer.
#pragma once

#include <string_view>

namespace coordentry::test_support {

// A copy of `bytes` (at most a page) ending right before the inaccessible
// page, valid until the next call.
const unsigned char* BeforeAGuardPage(std::string_view bytes);

}  // namespace coordentry::test_support
