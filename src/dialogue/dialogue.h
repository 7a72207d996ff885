// Portable: the entry dialogue: the square, the count, the triangles, a final line.
#pragma once

namespace coordentry {

inline constexpr unsigned kConsoleCodePage = 1251;

// Runs the dialogue once, statement by statement, each closed by CheckIo.
// Returns after the final line; every fault leaves it by the fault handler.
void RunDialogue();

}  // namespace coordentry
