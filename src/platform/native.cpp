// Portable: the native table, filled from the operations that the system's
// folders define (native.h); it names no system.
#include "platform/native.h"

namespace coordentry::platform {
namespace {

// The designators must keep the order in which Operations declares its members, and a member left
// out would compile as a null pointer that fails only when called.
constexpr Operations kNative = {
    .SetConsoleInputCodePage = native::SetConsoleInputCodePage,
    .SetConsoleOutputCodePage = native::SetConsoleOutputCodePage,
    .StandardInput = native::StandardInput,
    .StandardOutput = native::StandardOutput,
    .StandardError = native::StandardError,
    .Classify = native::Classify,
    .Release = native::Release,
    .Read = native::Read,
    .Write = native::Write,
    .ObtainZeroedBlock = native::ObtainZeroedBlock,
    .ReleaseZeroedBlock = native::ReleaseZeroedBlock,
    .FindModule = native::FindModule,
    .ExecutablePath = native::ExecutablePath,
    .ConvertToOem = native::ConvertToOem,
    .ShouldReportFault = native::ShouldReportFault,
    .InstallFaultTraps = native::InstallFaultTraps,
    .RemoveFaultTraps = native::RemoveFaultTraps,
    .RunOnReportStack = native::RunOnReportStack,
    .ExitProcess = native::ExitProcess,
};

}  // namespace

// Set at compile time, so Active() works even in other files' static initializers. Use() stores
// only the pointer: a table put here must outlive its use.
const Operations* gActive = &kNative;

// Gives the native table whatever gActive points to, so Use(&Native()) undoes a replacement.
const Operations& Native() { return kNative; }

}  // namespace coordentry::platform
