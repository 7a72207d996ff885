// Windows: the triangle table's memory.

#include "platform/native.h"
#include "platform/windows/windows_api.h"

namespace coordentry::platform {

// Reserved and committed at once, which charges the whole block against the
// commit limit (so a block that cannot be had fails here), while each page is
// zeroed and mapped only when it is first touched.
void* native::ObtainZeroedBlock(std::size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void native::ReleaseZeroedBlock(void* block, std::size_t) { VirtualFree(block, 0, MEM_RELEASE); }

}  // namespace coordentry::platform
