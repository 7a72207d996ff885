// Linux: the last-chance filter: a tracer, such as a debugger, attached to the
// process is named in /proc.
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/native.h"
#include "platform/posix/kernel.h"

namespace coordentry::platform {

bool kernel::DebuggerAttached() {
  // "TracerPid:" in /proc/self/status names the process tracing this one.
  int file = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  // Not on the stack: a fault may be raised with little of it left.
  static char text[4096];
  ssize_t got = read(file, text, sizeof text - 1);
  close(file);
  if (got <= 0) return false;
  text[got] = '\0';
  const char* field = std::strstr(text, "TracerPid:");
  if (field == nullptr) return false;
  field += std::strlen("TracerPid:");
  while (*field == ' ' || *field == '\t') ++field;
  return *field != '0';
}

bool native::ShouldReportFault() { return !kernel::DebuggerAttached(); }

}  // namespace coordentry::platform
