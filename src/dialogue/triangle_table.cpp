// Portable: the triangle table's sizing and the faults it raises.
#include "dialogue/triangle_table.h"

#include "dialogue/records.h"
#include "fault/fault_store.h"
#include "fault/raise.h"
#include "platform/platform.h"

namespace coordentry {
namespace {

void RaiseFaultAtReturnPoint(Exception& fault) { RaiseFault(fault, __builtin_return_address(0)); }

// Called through a pointer that the compiler cannot follow, so that the
// fault address is a return point inside the table's sizing: not inlined,
// and not known never to return, each call is followed by the trap after it
// rather than by whatever comes after the sizing's last instruction.
void (*volatile gRaiseTableFault)(Exception& fault) = RaiseFaultAtReturnPoint;

}  // namespace

void SizeTriangleTable() {
  const std::int32_t slots = static_cast<std::int32_t>(TriangleCount + 1u);
  // A count of 4294967295 wraps the slot count to 0: an empty table could hold
  // none of its triangles, so it is refused like the counts just below it.
  if (slots <= 0 || std::int64_t{slots} * std::int64_t{sizeof(TTriangle)} > kTableByteLimit) {
    gRaiseTableFault(MakeFault<ERangeError>(kRangeErrorMessage));
    __builtin_trap();
  }
  // Sizing the table touches no memory: its pages are committed as
  // triangles arrive.
  void* table =
      platform::Active().ObtainZeroedBlock(static_cast<std::size_t>(slots) * sizeof(TTriangle));
  if (table == nullptr) {
    gRaiseTableFault(OutOfMemoryFault());
    __builtin_trap();
  }
  Triangles = static_cast<TTriangle*>(table);
  TriangleSlots = static_cast<std::uint32_t>(slots);
}

}  // namespace coordentry
