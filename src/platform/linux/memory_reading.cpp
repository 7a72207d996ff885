// Linux: reading memory that may not be mapped, without a fault, and the
// mappings' permissions. The kernel copies the bytes, and refuses (EFAULT)
// where the program's own load would fault, unmapped or protected; /proc
// lists the mappings. qemu's user-mode emulation checks and lists its
// program's pages alike.
#include "platform/linux/memory_reading.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace coordentry::platform {
namespace {

// Through a pipe, which qemu's user-mode emulation checks as the kernel
// does; it needs two free descriptors.
bool CopiedThroughAPipe(std::uintptr_t address, void* into, std::size_t length) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  const auto wanted = static_cast<ssize_t>(length);
  const bool copied = write(ends[1], reinterpret_cast<const void*>(address), length) == wanted &&
                      read(ends[0], into, length) == wanted;
  close(ends[0]);
  close(ends[1]);
  return copied;
}

}  // namespace

// The kernel's copy from the process to itself needs no descriptor, so a
// fault is read whole where none is free; qemu has no such call (ENOSYS),
// and the pipe serves there.
bool ReadMemory(std::uintptr_t address, void* into, std::size_t length) {
  const int savedErrno = errno;  // the interrupted code's
  iovec local{into, length};
  iovec remote{reinterpret_cast<void*>(address), length};
  const ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  bool copied = got == static_cast<ssize_t>(length);
  if (got < 0 && errno != EFAULT) copied = CopiedThroughAPipe(address, into, length);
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
