// The native backend: the operating system the program is built for.
#include "platform/platform.h"

#if defined(_WIN32)
#include "windows/streams.inc"
#include "windows/faults.inc"
#else
#include "posix/streams.inc"
#include "posix/faults.inc"
#endif

namespace coordentry::platform {
namespace {

#if defined(_WIN32)
constexpr Operations kNative = {
    WindowsSetConsoleInputCodePage, WindowsSetConsoleOutputCodePage,
    WindowsStandardInput,  WindowsStandardOutput, WindowsStandardError,
    WindowsClassify,       WindowsRelease,        WindowsRead,
    WindowsWrite,          WindowsFindModule,     WindowsExecutablePath, WindowsConvertToOem,
    WindowsLastChanceFilter, WindowsInstallFaultTraps, WindowsExitProcess,
};
#else
constexpr Operations kNative = {
    IgnoreCodePage,        IgnoreCodePage,
    PosixStandardInput,    PosixStandardOutput,   PosixStandardError,
    PosixClassify,         PosixRelease,          PosixRead,
    PosixWrite,            PosixFindModule,       PosixExecutablePath,   PosixConvertToOem,
    PosixLastChanceFilter, PosixInstallFaultTraps, PosixExitProcess,
};
#endif

}  // namespace

const Operations* gActive = &kNative;

const Operations& Native() { return kNative; }

}  // namespace coordentry::platform
