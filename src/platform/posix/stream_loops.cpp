// The loops of the POSIX standard streams. Generic POSIX code.
#include "platform/posix/stream_loops.h"

#include <cerrno>

namespace coordentry::platform {

ssize_t ReadOnce(ReadCall read, int descriptor, unsigned char* buffer, std::size_t capacity) {
  ssize_t got;
  do {
    got = read(descriptor, buffer, capacity);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool ReadTerminal(ReadCall read, int descriptor, Utf8ToCp1251& converter, unsigned char* buffer,
                  std::uint32_t capacity, std::uint32_t* delivered, std::int32_t* errorCode) {
  for (;;) {
    unsigned char raw[kTerminalBlock];
    std::uint32_t room = capacity < sizeof raw ? capacity : sizeof raw;
    room -= static_cast<std::uint32_t>(converter.Pending());
    ssize_t got = ReadOnce(read, descriptor, raw, room == 0 ? 1 : room);
    if (got < 0) {
      *errorCode = errno;
      return false;
    }
    if (got == 0) {
      converter.Finish();
      *delivered = 0;
      return true;
    }
    std::size_t converted = converter.Convert(raw, static_cast<std::size_t>(got), buffer);
    if (converted != 0) {
      *delivered = static_cast<std::uint32_t>(converted);
      return true;
    }
  }
}

bool WriteAll(WriteCall write, int descriptor, const unsigned char* bytes, std::size_t count,
              std::int32_t* errorCode) {
  while (count != 0) {
    ssize_t put = write(descriptor, bytes, count);
    if (put < 0) {
      if (errno == EINTR) continue;
      *errorCode = errno;
      return false;
    }
    if (put == 0) {
      // No progress and no reason: asking again could go on for ever.
      *errorCode = EIO;
      return false;
    }
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

bool WriteTerminal(WriteCall write, int descriptor, const unsigned char* bytes,
                   std::uint32_t count, std::int32_t* errorCode) {
  unsigned char shown[kTerminalBlock * kUtf8BytesPerCp1251Byte];
  std::uint32_t done = 0;
  // The channel writes at most one block a call, so this is one write.
  while (done < count) {
    std::uint32_t part = count - done < kTerminalBlock ? count - done : kTerminalBlock;
    std::size_t length = Cp1251ToUtf8(bytes + done, part, shown);
    if (!WriteAll(write, descriptor, shown, length, errorCode)) return false;
    done += part;
  }
  return true;
}

}  // namespace coordentry::platform
