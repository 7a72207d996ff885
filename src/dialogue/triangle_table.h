// Portable: the triangle table: sized once, every slot zero.
#pragma once

#include <cstdint>

namespace coordentry {

// The most bytes the slots may take together.
inline constexpr std::int64_t kTableByteLimit = 2147483647;

// Sizes Triangles to TriangleCount + 1 slots (in 32-bit arithmetic), or
// raises ERangeError (a slot count that is not positive, or too many bytes)
// or EOutOfMemory.
void SizeTriangleTable();

}  // namespace coordentry
