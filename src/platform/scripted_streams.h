// How the scripted backend (scripted.cpp) meets a call scripted as not
// ready: as the system's own streams would. Each system's folder defines it
// (posix/scripted_streams.cpp, windows/scripted_streams.cpp).
//
// Portable: a declaration only.
#pragma once

#include <cstdint>

namespace coordentry::platform {

// Waits, recorded in the script as "wait in" or "wait out", until the
// stream is ready: true then, false with the code the wait failed with.
bool WaitedUntilReady(bool reading, std::int32_t* errorCode);

}  // namespace coordentry::platform
