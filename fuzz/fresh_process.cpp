/*
 * Resets the globals that would otherwise carry over between inputs, since libFuzzer runs many in
 * one process, and supplies the failure exit and floating-point setup.
 */
#include "fresh_process.h"

#include <cstdio>

#include "console/input.h"
#include "console/io_status.h"
#include "console/output.h"
#include "dialogue/records.h"

namespace coordentry::fuzz {

platform::Script& FreshProcess() {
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

void Violated(std::string_view what) {
  std::fprintf(stderr, "invariant violated: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void MaskedFloatingPoint() {
  const unsigned short control = 0x037F;
  const unsigned sse = 0x1F80;
  // fninit clears the x87 status flags, which fldcw alone would leave set; the low six bits of
  // 0x1F80 are zero, so ldmxcsr clears the SSE flags too.
  asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(control), "m"(sse));
}

}  // namespace coordentry::fuzz
