// coordentry: asks for a square's corners and N triangles, keeps the values.
#include "dialogue/check_io.h"
#include "dialogue/dialogue.h"
#include "fault/top_level.h"

int main() {
  coordentry::StartUp();
  coordentry::RunUnderTopLevelFaultHandler(coordentry::RunDialogue, coordentry::CheckIo);
}
