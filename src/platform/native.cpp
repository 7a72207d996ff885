// The native backend: the operating system the program is built for. Each
// backend is a folder of .inc files holding only code for what it names:
//   posix/    generic POSIX, true of every UNIX variant;
//   linux/    Linux (the loader's module list, /proc, signal codes, memory
//             in huge pages), with a folder per processor for the signal
//             context;
//   windows/  Windows.
// A port to another system adds its folder and one #elif below.
#include "platform/platform.h"

#if defined(_WIN32)
#include "platform/windows/streams.inc"
#include "platform/windows/memory.inc"
#include "platform/windows/faults.inc"
#elif defined(__linux__)
#include "platform/posix/streams.inc"
#include "platform/posix/process.inc"
#include "platform/linux/debugger.inc"
#include "platform/linux/memory.inc"
#include "platform/linux/fault_translation.inc"
#include "platform/linux/modules.inc"
#include "platform/posix/fault_signals.inc"
#include "platform/posix/report_stack.inc"
#else
#error "no backend for this operating system: write src/platform/<system>/ and name it in src/platform/native.cpp"
#endif

namespace coordentry::platform {
namespace {

#if defined(_WIN32)
constexpr Operations kNative = {
    .SetConsoleInputCodePage = WindowsSetConsoleInputCodePage,
    .SetConsoleOutputCodePage = WindowsSetConsoleOutputCodePage,
    .StandardInput = WindowsStandardInput,
    .StandardOutput = WindowsStandardOutput,
    .StandardError = WindowsStandardError,
    .Classify = WindowsClassify,
    .Release = WindowsRelease,
    .Read = WindowsRead,
    .Write = WindowsWrite,
    .ObtainZeroedBlock = WindowsObtainZeroedBlock,
    .ReleaseZeroedBlock = WindowsReleaseZeroedBlock,
    .FindModule = WindowsFindModule,
    .ExecutablePath = WindowsExecutablePath,
    .ConvertToOem = WindowsConvertToOem,
    .LastChanceFilter = WindowsLastChanceFilter,
    .InstallFaultTraps = WindowsInstallFaultTraps,
    .RemoveFaultTraps = WindowsRemoveFaultTraps,
    .RunOnReportStack = WindowsRunOnReportStack,
    .ExitProcess = WindowsExitProcess,
};
#else
constexpr Operations kNative = {
    .SetConsoleInputCodePage = IgnoreCodePage,
    .SetConsoleOutputCodePage = IgnoreCodePage,
    .StandardInput = PosixStandardInput,
    .StandardOutput = PosixStandardOutput,
    .StandardError = PosixStandardError,
    .Classify = PosixClassify,
    .Release = PosixRelease,
    .Read = PosixRead,
    .Write = PosixWrite,
    .ObtainZeroedBlock = LinuxObtainZeroedBlock,
    .ReleaseZeroedBlock = LinuxReleaseZeroedBlock,
    .FindModule = LinuxFindModule,
    .ExecutablePath = LinuxExecutablePath,
    .ConvertToOem = PosixConvertToOem,
    .LastChanceFilter = LinuxLastChanceFilter,
    .InstallFaultTraps = PosixInstallFaultTraps,
    .RemoveFaultTraps = PosixRemoveFaultTraps,
    .RunOnReportStack = PosixRunOnReportStack,
    .ExitProcess = PosixExitProcess,
};
#endif

}  // namespace

const Operations* gActive = &kNative;

const Operations& Native() { return kNative; }

}  // namespace coordentry::platform
