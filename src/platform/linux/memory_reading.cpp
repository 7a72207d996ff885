// Reading memory that may not be mapped, without a fault. Linux code: the
// kernel copies the bytes through a pipe, and refuses (EFAULT) where the
// program's own load would fault, unmapped or protected; qemu's user-mode
// emulation checks its program's pages alike.
#include "platform/linux/memory_reading.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace coordentry::platform {

bool ReadMemory(std::uintptr_t address, void* into, std::size_t length) {
  const int savedErrno = errno;  // the interrupted code's
  int ends[2];
  bool copied = false;
  if (pipe2(ends, O_CLOEXEC) == 0) {
    const auto wanted = static_cast<ssize_t>(length);
    copied = write(ends[1], reinterpret_cast<const void*>(address), length) == wanted &&
             read(ends[0], into, length) == wanted;
    close(ends[0]);
    close(ends[1]);
  }
  errno = savedErrno;
  return copied;
}

}  // namespace coordentry::platform
