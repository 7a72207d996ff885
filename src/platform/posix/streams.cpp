// POSIX: the standard streams, file descriptors 0, 1 and 2.
//
// A terminal shows text in UTF-8, while the program's texts are code page
// 1251 bytes: what goes to a terminal is converted to UTF-8 and what comes
// from one back to code page 1251, one byte a character. Files, pipes and
// sockets carry the bytes unchanged.

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/cp1251_utf8.h"
#include "platform/native.h"
#include "platform/posix/stream_loops.h"

namespace coordentry::platform {
namespace {

constexpr int kStreamCount = 3;
bool gIsTerminal[kStreamCount];
TerminalInput gTerminalInput;

Handle StandardStream(int descriptor) {
  if (fcntl(descriptor, F_GETFD) == -1) return kNoHandle;
  gIsTerminal[descriptor] = isatty(descriptor) == 1;
  return descriptor;
}

bool IsTerminal(Handle handle) {
  return handle >= 0 && handle < kStreamCount && gIsTerminal[handle];
}

}  // namespace

// A POSIX terminal has no code page to set; the conversion above stands in.
void native::SetConsoleInputCodePage(unsigned) {}
void native::SetConsoleOutputCodePage(unsigned) {}

Handle native::StandardInput() { return StandardStream(STDIN_FILENO); }
Handle native::StandardOutput() { return StandardStream(STDOUT_FILENO); }
Handle native::StandardError() { return StandardStream(STDERR_FILENO); }

DeviceClass native::Classify(Handle handle) {
  struct stat status;
  if (fstat(static_cast<int>(handle), &status) != 0) return DeviceClass::Unusable;
  // A terminal, /dev/null and /dev/full alike are character devices.
  return S_ISCHR(status.st_mode) ? DeviceClass::Character : DeviceClass::Other;
}

void native::Release(Handle handle) { close(static_cast<int>(handle)); }

bool native::Read(Handle handle, unsigned char* buffer, std::uint32_t capacity,
                  std::uint32_t* delivered, std::int32_t* errorCode) {
  const int descriptor = static_cast<int>(handle);
  if (IsTerminal(handle)) {
    return ReadTerminal(kSystemStreamCalls, descriptor, gTerminalInput, buffer, capacity, delivered,
                        errorCode);
  }
  ssize_t got = ReadOnce(kSystemStreamCalls, descriptor, buffer, capacity);
  if (got < 0) {
    *errorCode = errno;
    return false;
  }
  *delivered = static_cast<std::uint32_t>(got);
  return true;
}

bool native::Write(Handle handle, const unsigned char* bytes, std::uint32_t count,
                   std::int32_t* errorCode) {
  const int descriptor = static_cast<int>(handle);
  if (IsTerminal(handle)) {
    return WriteTerminal(kSystemStreamCalls, descriptor, bytes, count, errorCode);
  }
  return WriteAll(kSystemStreamCalls, descriptor, bytes, count, errorCode);
}

}  // namespace coordentry::platform
