// Linux: the triangle table's memory.
//
// The C library takes a block this large straight from fresh anonymous
// pages of the kernel, which are zero and committed only when first written.
// A large block is asked for with room to spare, so that the table can start
// and end on 2 MiB boundaries; advised so, the kernel commits all of it in
// transparent huge pages, one page fault for each 2 MiB where 512 small pages
// would take one each: 81 faults in a run of 10^6 triangles where the small
// pages at its two ends took 532 (no difference in time to be measured).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "platform/native.h"

namespace coordentry::platform {
namespace {

// A smaller block holds no whole huge page.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// At most a huge page to reach the first boundary past the word that keeps
// the allocator's block, at most one more to end on a boundary.
constexpr std::size_t kAlignmentRoom = 2 * kHugePageBytes + sizeof(void*);

constexpr bool IsLarge(std::size_t bytes) { return bytes >= kHugePageBytes; }

constexpr std::uintptr_t RoundUpToHugePage(std::uintptr_t value) {
  return (value + kHugePageBytes - 1) & ~std::uintptr_t{kHugePageBytes - 1};
}

}  // namespace

void* native::ObtainZeroedBlock(std::size_t bytes) {
  // calloc rather than mmap: an allocator that stands in for the C library's,
  // as AddressSanitizer's does, sees the request and may refuse it.
  if (!IsLarge(bytes)) return std::calloc(bytes, 1);
  if (bytes > SIZE_MAX - kAlignmentRoom) return nullptr;
  void* allocated = std::calloc(bytes + kAlignmentRoom, 1);
  if (allocated == nullptr) return nullptr;
  const std::uintptr_t start =
      RoundUpToHugePage(reinterpret_cast<std::uintptr_t>(allocated) + sizeof(void*));
  // The allocator's block is kept just before the table, on a small page of
  // its own below the advised range: a large count whose input ends early
  // then holds no huge page.
  auto* table = reinterpret_cast<unsigned char*>(start);
  std::memcpy(table - sizeof(void*), &allocated, sizeof(void*));
#if defined(MADV_HUGEPAGE)
  // Only a wish: a kernel without huge pages refuses it, which changes
  // nothing else.
  madvise(table, RoundUpToHugePage(bytes), MADV_HUGEPAGE);
#endif
  return table;
}

void native::ReleaseZeroedBlock(void* block, std::size_t bytes) {
  if (!IsLarge(bytes)) {
    std::free(block);
    return;
  }
  void* allocated = nullptr;
  std::memcpy(&allocated, static_cast<unsigned char*>(block) - sizeof(void*), sizeof(void*));
  std::free(allocated);
}

}  // namespace coordentry::platform
