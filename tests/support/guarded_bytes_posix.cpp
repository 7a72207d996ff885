// POSIX: two pages mapped once, the second made inaccessible.
#include "support/guarded_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace coordentry::test_support {

// Copies the bytes to the end of the readable page, reusing one region that is never unmapped, so
// each call may overwrite the previous copy.
const unsigned char* BeforeAGuardPage(std::string_view bytes) {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  static unsigned char* const region = [] {
    void* mapped =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED ||
        mprotect(static_cast<unsigned char*>(mapped) + page, page, PROT_NONE) != 0) {
      std::abort();
    }
    return static_cast<unsigned char*>(mapped);
  }();
  if (bytes.size() > page) std::abort();
  // With a 4096-byte page, 10 bytes start at offset 4086; an empty input yields the boundary
  // itself, where reading even one byte faults.
  unsigned char* start = region + page - bytes.size();
  std::memcpy(start, bytes.data(), bytes.size());
  return start;
}

}  // namespace coordentry::test_support
