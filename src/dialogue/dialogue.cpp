// Portable: the entry dialogue's statements, in their order.
#include "dialogue/dialogue.h"

#include "console/input.h"
#include "console/output.h"
#include "fault/check_io.h"
#include "dialogue/prompts.h"
#include "dialogue/records.h"
#include "dialogue/triangle_table.h"
#include "platform/platform.h"
#include "processor/extended_real.h"

namespace coordentry {
namespace {

// A slot is zero until its triangle is stored, so storing positive zero
// changes nothing, and leaving it out keeps the table's untouched pages
// uncommitted: a large count whose input ends early costs no memory.
void StoreIntoSlot(double& field, Extended value) {
  if (IsZero(value) && !IsNegative(value)) return;
  StoreReal(field, value);
}

}  // namespace

void RunDialogue() {
  const platform::Operations& os = platform::Active();
  os.SetConsoleInputCodePage(kConsoleCodePage);
  os.SetConsoleOutputCodePage(kConsoleCodePage);

  WriteText(SquarePrompt);
  EndLine();
  CheckIo();

  // Each value is stored as soon as it is read: a value that overflows the
  // double range stops the statement there.
  StoreReal(Square.UpperLeftX, ReadReal());
  StoreReal(Square.UpperLeftY, ReadReal());
  StoreReal(Square.LowerRightX, ReadReal());
  StoreReal(Square.LowerRightY, ReadReal());
  DiscardLine();
  CheckIo();

  WriteText(CountPrompt);
  FlushOutput();
  CheckIo();

  TriangleCount = static_cast<std::uint32_t>(ReadInteger());
  DiscardLine();
  CheckIo();

  SizeTriangleTable();

  // The table has a slot for every triangle: its sizing refuses any count it
  // could not hold.
  for (std::uint32_t i = 1; i <= TriangleCount; ++i) {
    WriteText(TrianglePromptHead);
    WriteNumber(i);
    WriteText(TrianglePromptTail);
    EndLine();
    CheckIo();

    TTriangle& triangle = Triangles[i];
    StoreIntoSlot(triangle.X1, ReadReal());
    StoreIntoSlot(triangle.Y1, ReadReal());
    StoreIntoSlot(triangle.X2, ReadReal());
    StoreIntoSlot(triangle.Y2, ReadReal());
    StoreIntoSlot(triangle.X3, ReadReal());
    StoreIntoSlot(triangle.Y3, ReadReal());
    DiscardLine();
    CheckIo();
  }

  DiscardLine();
  CheckIo();
}

}  // namespace coordentry
