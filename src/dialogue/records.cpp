// Portable: the records the operator fills, and their reset.
#include "dialogue/records.h"

#include <cstddef>

#include "platform/platform.h"

namespace coordentry {

TSquare Square = {};
std::uint32_t TriangleCount = 0;
TTriangle* Triangles = nullptr;
std::uint32_t TriangleSlots = 0;

void ResetRecords() {
  Square = TSquare{};
  TriangleCount = 0;
  // The size to release comes from TriangleSlots, so that is zeroed only afterwards; 3 slots make
  // 144 bytes.
  if (Triangles != nullptr) {
    platform::Active().ReleaseZeroedBlock(Triangles,
                                          std::size_t{TriangleSlots} * sizeof(TTriangle));
  }
  Triangles = nullptr;
  TriangleSlots = 0;
}

}  // namespace coordentry
