// The pending I/O status: 0, or the code of the last failure of the console
// text channel. The channel only ever replaces it; CheckIo alone clears it.
#pragma once

#include <cstdint>

namespace coordentry {

// The codes that the channel itself sets; every other code is the operating
// system's own error code of a failed read or write.
inline constexpr std::int32_t kInputNotObtained = 104;
inline constexpr std::int32_t kOutputNotObtained = 105;
inline constexpr std::int32_t kMalformedNumber = 106;

// constinit: no dynamic initialization, so no wrapper around each access.
extern constinit thread_local std::int32_t IoStatus;

}  // namespace coordentry
