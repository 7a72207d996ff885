// POSIX: the report's text and the process end.
#include <unistd.h>

#include "platform/native.h"

namespace coordentry::platform {

void native::ConvertToOem(char*) {
  // POSIX has no OEM code page: the report's bytes stay as they are.
}

[[noreturn]] void native::ExitProcess(int exitCode) { _exit(exitCode); }

}  // namespace coordentry::platform
