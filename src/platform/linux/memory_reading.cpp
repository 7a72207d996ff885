// Linux: reading memory that may not be mapped, without a fault, and the
// mappings' permissions. The kernel copies the bytes through a pipe, and
// refuses (EFAULT) where the program's own load would fault, unmapped or
// protected; /proc lists the mappings. qemu's user-mode emulation checks
// and lists its program's pages alike.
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

namespace {

unsigned HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return 0;
}

// One line of /proc/self/maps, "start-end perms offset ...", taken a
// character at a time, as the lines come in blocks.
struct MapsLine {
  enum { kStart, kEnd, kPermissions, kRest } field = kStart;
  std::uintptr_t start = 0, end = 0;
  int permission = 0;
  bool executable = false;

  void Take(char c) {
    if (field == kStart && c == '-') {
      field = kEnd;
    } else if (field == kStart) {
      start = start * 16 + HexDigit(c);
    } else if (field == kEnd && c == ' ') {
      field = kPermissions;
    } else if (field == kEnd) {
      end = end * 16 + HexDigit(c);
    } else if (field == kPermissions && c == ' ') {
      field = kRest;
    } else if (field == kPermissions && permission++ == 2) {
      executable = c == 'x';
    }
  }
};

}  // namespace

bool MayExecute(std::uintptr_t address) {
  const int savedErrno = errno;
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) {
    errno = savedErrno;
    return true;
  }
  bool listed = false, executable = false;
  MapsLine line;
  char block[256];
  ssize_t got;
  while (!listed && (got = read(maps, block, sizeof block)) > 0) {
    for (ssize_t i = 0; i < got && !listed; ++i) {
      if (block[i] != '\n') {
        line.Take(block[i]);
        continue;
      }
      listed = address >= line.start && address < line.end;
      executable = line.executable;
      line = MapsLine{};
    }
  }
  close(maps);
  errno = savedErrno;
  return listed && executable;
}

}  // namespace coordentry::platform
