// A scripted operating system for tests: input comes as chunks of bytes or
// as failures with a code, every write call is recorded with its bytes, and
// each stream's availability and device class are set by the test. Portable.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace coordentry::platform {

struct ScriptedRead {
  std::string bytes;       // what one read delivers, up to its capacity
  std::int32_t error = 0;  // not 0: the read fails with this code
};

struct Script {
  // Standard input.
  int inputRefusals = 0;                      // the first requests for the handle that fail
  std::deque<ScriptedRead> reads;             // past the last one, reads deliver nothing
  std::vector<std::uint32_t> readCapacities;  // one entry per read call

  // Standard output.
  int outputRefusals = 0;
  DeviceClass outputClass = DeviceClass::Other;
  std::map<std::size_t, std::int32_t> writeFailures;  // write call index -> code
  std::vector<std::string> writes;                    // one entry per write call
  int releases = 0;

  // Standard error.
  bool errorAvailable = true;
  std::string errorText;

  // Memory: the sizes of the zeroed blocks asked for, in order; when
  // `blocksRefused`, none can be had.
  std::vector<std::size_t> blocksAskedFor;
  bool blocksRefused = false;

  // Modules: one module, when `moduleSize` is not 0, and the executable.
  std::uintptr_t moduleBase = 0;
  std::uintptr_t moduleSize = 0;
  std::string modulePath;
  std::string executablePath = "C:\\coordentry\\coordentry.exe";

  bool debuggerAttached = false;
  ProcessorFaultSink sink = nullptr;
  // Calls that deliver a processor fault (an illegal instruction) to the sink
  // in place of their work, each named by its event and its number among the
  // calls of that event (0 for the first).
  std::set<std::pair<std::string, int>> faultingCalls;

  // Calls in order, as short words: "input code page 1251", "read",
  // "write 68", "error write", "find module", "oem", "exit 1".
  std::vector<std::string> events;

  // All that standard output received, joined.
  std::string Output() const;
};

// Resets the script and puts the scripted table in force.
Script& UseScript();
Script& TheScript();

// Runs `body`; returns the exit code the process ended with, or -1 when
// `body` returned without ending it.
int RunUntilExit(void (*body)());

}  // namespace coordentry::platform
