#include "dialogue/records.h"

namespace coordentry {

TSquare Square = {};
std::uint32_t TriangleCount = 0;
TTriangle* Triangles = nullptr;
std::uint32_t TriangleSlots = 0;

}  // namespace coordentry
