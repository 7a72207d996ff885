// A unit test's run on the scripted operating system: its input, and the
// fault that ends it.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "dialogue/dialogue.h"
#include "fault/raise.h"
#include "support/fresh_process.h"

namespace coordentry::test_support {

// Input delivered as one read each.
inline void Feed(platform::Script& script, std::initializer_list<std::string> chunks) {
  for (const std::string& chunk : chunks) script.reads.push_back({chunk, 0});
}

// Runs `body`, returning the fault that left it, if any.
template <class Body>
std::optional<CaughtFault> Trapped(Body body) {
  CaughtFault caught;
  bool completed = RunTrapped(body, caught);
  if (completed) return std::nullopt;
  return caught;
}

inline std::optional<CaughtFault> RunDialogueTrapped() {
  return Trapped([] { RunDialogue(); });
}

}  // namespace coordentry::test_support
