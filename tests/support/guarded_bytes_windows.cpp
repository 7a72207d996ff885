// Windows: two pages reserved once, the second made inaccessible.
#include "support/guarded_bytes.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace coordentry::test_support {

// Right-aligns the bytes against the no-access page in a region that lives as long as the process,
// so a later call may overwrite an earlier copy.
const unsigned char* BeforeAGuardPage(std::string_view bytes) {
  static const std::size_t page = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<std::size_t>(info.dwPageSize);
  }();
  static unsigned char* const region = [] {
    void* reserved = VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    // VirtualProtect fails without somewhere to store the old protection, so this is passed
    // although its value is never used.
    DWORD previous;
    if (reserved == nullptr || !VirtualProtect(static_cast<unsigned char*>(reserved) + page, page,
                                               PAGE_NOACCESS, &previous)) {
      std::abort();
    }
    return static_cast<unsigned char*>(reserved);
  }();
  // One byte more than a page would put the start below the region.
  if (bytes.size() > page) std::abort();
  unsigned char* start = region + page - bytes.size();
  std::memcpy(start, bytes.data(), bytes.size());
  return start;
}

}  // namespace coordentry::test_support
