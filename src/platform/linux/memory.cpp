// Linux: the triangle table's memory.
//
// The C library takes a block this large straight from fresh anonymous
// pages of the kernel, which are zero and committed only when first written;
// asked for transparent huge pages, the kernel then commits the block 2 MiB
// at a time, with one page fault where 512 small pages would take one each.

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/native.h"

namespace coordentry::platform {
namespace {

// A smaller block holds no whole huge page.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

}  // namespace

void* native::ObtainZeroedBlock(std::size_t bytes) {
  // calloc rather than mmap: an allocator that stands in for the C library's,
  // as AddressSanitizer's does, sees the request and may refuse it.
  void* block = std::calloc(bytes, 1);
#if defined(MADV_HUGEPAGE)
  if (block != nullptr && bytes >= kHugePageBytes) {
    // From the block's first whole page on. The page before it holds the
    // allocator's header, already written: advised too, it would let the
    // kernel's collapsing thread fill its 2 MiB at once, and a large count
    // whose input ends early would hold 2 MiB. The advice is only a wish: a
    // kernel without huge pages refuses it, which changes nothing else.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(block) + bytes;
    const std::uintptr_t offset = start - reinterpret_cast<std::uintptr_t>(block);
    madvise(static_cast<unsigned char*>(block) + offset, end - start, MADV_HUGEPAGE);
  }
#endif
  return block;
}

void native::ReleaseZeroedBlock(void* block, std::size_t) { std::free(block); }

}  // namespace coordentry::platform
