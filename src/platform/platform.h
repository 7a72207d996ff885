// Portable: the operating system as the rest of the program sees it, one
// narrow table of operations that names no operating system's types or calls.
// The program calls only these; the native backend for the system it is built
// for (native.h) fills the table, and a test can put a scripted table in its
// place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/function_ref.h"

namespace coordentry::platform {

// A standard stream as the operating system names it: a file descriptor or a
// Windows HANDLE, both fit.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;  // INVALID_HANDLE_VALUE is -1 as well

// What ends the directory part of a module's path, and, for the module named
// in an access violation's message, also a drive: defined beside each
// system's module lookup, whose paths they cut.
extern const char kPathSeparators[];
extern const char kModuleNameSeparators[];

// The most bytes one Read or Write carries: the text channel reads and
// writes standard input and output one block of this size at a time.
inline constexpr std::uint32_t kStreamBlock = 128;

enum class DeviceClass {
  Character,  // a console or another character device
  Other,      // a disk file, a pipe, a socket: usable, but not a character device
  Unusable,
};

// An exception that the processor detected, as the operating system reports
// it, in the terms of the Windows exception record: the code (for instance
// C0000091 for a floating-point overflow), the faulting instruction's address
// and up to two parameters (for an access violation: 0 for a read, 1 for a
// write, then the address that was accessed).
struct ProcessorException {
  std::uint32_t code;
  std::uintptr_t address;
  std::uint32_t parameterCount;
  std::uintptr_t parameters[2];
};

// Room for a module's full path with its terminating zero, as Windows sizes
// it (MAX_PATH + 1); a module's name takes at most one character less.
inline constexpr std::size_t kPathCapacity = 261;

// Where a code address lies: the module (executable or shared library) that
// holds it, its load base and its full path; a path too long for the room
// gives its name alone (module_path.h).
struct ModuleInfo {
  std::uintptr_t base;
  char path[kPathCapacity];
};

// Receives a processor exception once the operating system has delivered it.
// It does not return.
using ProcessorFaultSink = void (*)(const ProcessorException&);

struct Operations {
  void (*SetConsoleInputCodePage)(unsigned codePage);
  void (*SetConsoleOutputCodePage)(unsigned codePage);

  // kNoHandle when the stream cannot be obtained.
  Handle (*StandardInput)();
  Handle (*StandardOutput)();
  Handle (*StandardError)();
  DeviceClass (*Classify)(Handle handle);
  void (*Release)(Handle handle);

  // One read of at most `capacity` bytes. True with *delivered set (0 means
  // the input is exhausted), or false with the platform's error code.
  bool (*Read)(Handle handle, unsigned char* buffer, std::uint32_t capacity,
               std::uint32_t* delivered, std::int32_t* errorCode);
  // One synchronous write of all `count` bytes; only success matters.
  bool (*Write)(Handle handle, const unsigned char* bytes, std::uint32_t count,
                std::int32_t* errorCode);

  // A block of `bytes` zero bytes whose pages are committed only as they are
  // first written, with large pages asked for where the system has them;
  // null when it cannot be had.
  void* (*ObtainZeroedBlock)(std::size_t bytes);
  // Gives such a block back, for a test that starts a run over: the program
  // itself keeps it to the end.
  void (*ReleaseZeroedBlock)(void* block, std::size_t bytes);

  // The module that holds `address`, when the address lies in one in use.
  bool (*FindModule)(std::uintptr_t address, ModuleInfo* module);
  // The full path of the executable itself, or its name alone as a module's.
  bool (*ExecutablePath)(char* path, std::size_t capacity);
  // Converts a report text in place from the ANSI to the OEM code page.
  void (*ConvertToOem)(char* text);
  // Whether a fault is to be reported, asked of the last-chance filter: false
  // when a debugger is attached to the process and should see the fault
  // itself.
  bool (*ShouldReportFault)();
  // Puts in place the traps that turn processor faults into calls of `sink`,
  // and keeps the process alive when a write meets a closed pipe or the file
  // size limit.
  void (*InstallFaultTraps)(ProcessorFaultSink sink);
  // Puts back what InstallFaultTraps replaced (for a test that installs the
  // traps for a while).
  void (*RemoveFaultTraps)();
  // Runs `body` on a stack kept for the fault report, so that a report has
  // room however little the thread's own stack has left; returns when `body`
  // returns.
  void (*RunOnReportStack)(FunctionRef<void()> body);
  // Ends the process with the exit code; never returns.
  void (*ExitProcess)(int exitCode);
};

// The table in force: the native one unless a test has put another in place.
extern const Operations* gActive;
inline const Operations& Active() { return *gActive; }
inline void Use(const Operations* operations) { gActive = operations; }
const Operations& Native();

}  // namespace coordentry::platform
