// Portable: the native backend's declarations, in the table's own types: the
// operations of the table (platform.h), each under its member's name, for the
// operating system the program is built for. native.cpp fills the table from
// these declarations; each system's folders together define every one of
// them:
//   Windows  windows/;
//   Linux    posix/ the generic POSIX ones, linux/ the kernel's.
// Which folders a build compiles is chosen in CMakeLists.txt, so another
// kernel is one folder and one source list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/function_ref.h"
#include "platform/platform.h"

namespace coordentry::platform::native {

void SetConsoleInputCodePage(unsigned codePage);
void SetConsoleOutputCodePage(unsigned codePage);

Handle StandardInput();
Handle StandardOutput();
Handle StandardError();
DeviceClass Classify(Handle handle);
void Release(Handle handle);

bool Read(Handle handle, unsigned char* buffer, std::uint32_t capacity, std::uint32_t* delivered,
          std::int32_t* errorCode);
bool Write(Handle handle, const unsigned char* bytes, std::uint32_t count, std::int32_t* errorCode);

void* ObtainZeroedBlock(std::size_t bytes);
void ReleaseZeroedBlock(void* block, std::size_t bytes);

bool FindModule(std::uintptr_t address, ModuleInfo* module);
bool ExecutablePath(char* path, std::size_t capacity);
void ConvertToOem(char* text);
bool ShouldReportFault();
void InstallFaultTraps(ProcessorFaultSink sink);
void RemoveFaultTraps();
void RunOnReportStack(FunctionRef<void()> body);
[[noreturn]] void ExitProcess(int exitCode);

}  // namespace coordentry::platform::native
