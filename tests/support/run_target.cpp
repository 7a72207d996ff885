/*
 * Reads the environment on each call, treating an empty variable like an unset one.
 */
#include "support/run_target.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace coordentry::test_support {

Command CommandFrom(const char* variable, std::string_view builtIn) {
  const char* given = std::getenv(variable);
  if (given == nullptr || *given == '\0') return Command{std::string(builtIn)};
  Command words;
  std::istringstream stream{std::string(given)};
  // Quotes mean nothing here, so a path containing a space becomes two words.
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

std::string_view Target() {
  const char* target = std::getenv("COORDENTRY_TARGET");
  // The view borrows the environment's own string, so it holds only until the variable changes.
  return target != nullptr && *target != '\0' ? target : "linux";
}

bool TargetIsWindows() { return Target() == "windows"; }

}  // namespace coordentry::test_support
