// Puts the program's global state back as a new process has it, on the
// scripted operating system: for each unit test and each fuzz run.
#pragma once

#include <cstdlib>

#include "console/input.h"
#include "console/io_status.h"
#include "console/output.h"
#include "dialogue/records.h"
#include "platform/scripted.h"

namespace coordentry::test_support {

// Resets the script, the input and output streams, IoStatus and the records,
// freeing the triangle table of the run before.
inline platform::Script& FreshProcess() {
  platform::Script& script = platform::UseScript();
  gInput = InputStream{};
  gOutput = OutputStream{};
  IoStatus = 0;
  Square = TSquare{};
  std::free(Triangles);
  Triangles = nullptr;
  TriangleSlots = 0;
  TriangleCount = 0;
  return script;
}

}  // namespace coordentry::test_support
