// Portable: the pending I/O status, 0 or the code of the last failure of the
// console text channel. The channel only ever replaces it; CheckIo alone
// clears it.
#pragma once

#include <cstdint>

namespace coordentry {

// The codes that the channel itself sets; every other code is the operating
// system's own error code of a failed read or write.
inline constexpr std::int32_t kInputNotObtained = 104;
inline constexpr std::int32_t kOutputNotObtained = 105;
inline constexpr std::int32_t kMalformedNumber = 106;

// Per thread by definition; the program has one thread, so one global.
extern std::int32_t IoStatus;

}  // namespace coordentry
