// Portable: the entry point of coordentry, which asks for a square's corners
// and N triangles and keeps the values: start-up, then the dialogue under the
// top-level fault handler.
#include "dialogue/dialogue.h"
#include "fault/top_level.h"

int main() {
  coordentry::StartUp();
  coordentry::RunUnderTopLevelFaultHandler(coordentry::RunDialogue);
}
