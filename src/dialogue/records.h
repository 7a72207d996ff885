// Portable: what the operator enters: the square's corners and the triangles.
#pragma once

#include <cstdint>

namespace coordentry {

struct TSquare {
  double UpperLeftX;
  double UpperLeftY;
  double LowerRightX;
  double LowerRightY;
};

struct TTriangle {
  double X1, Y1;  // first vertex
  double X2, Y2;  // second vertex
  double X3, Y3;  // third vertex
};
static_assert(sizeof(TTriangle) == 48, "a slot is the six doubles and nothing else");

extern TSquare Square;
extern std::uint32_t TriangleCount;
// Slot 0 stays zero; slot i holds the i-th triangle entered.
extern TTriangle* Triangles;
extern std::uint32_t TriangleSlots;

// Puts the records back as a new process has them, the table released.
void ResetRecords();

}  // namespace coordentry
