#include "dialogue/records.h"

#include <cstdlib>

namespace coordentry {

TSquare Square = {};
std::uint32_t TriangleCount = 0;
TTriangle* Triangles = nullptr;
std::uint32_t TriangleSlots = 0;

void ResetRecords() {
  Square = TSquare{};
  TriangleCount = 0;
  std::free(Triangles);
  Triangles = nullptr;
  TriangleSlots = 0;
}

}  // namespace coordentry
