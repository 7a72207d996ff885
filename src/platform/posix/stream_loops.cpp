// POSIX: the loops of the standard streams around read(2) and write(2).
#include "platform/posix/stream_loops.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace coordentry::platform {
namespace {

int WaitUntilReady(int descriptor, short events) {
  pollfd watched{descriptor, events, 0};
  return poll(&watched, 1, -1);
}

bool IsNotReady(int code) {
#if EAGAIN != EWOULDBLOCK
  if (code == EWOULDBLOCK) return true;
#endif
  return code == EAGAIN;
}

// After a call that failed with errno: whether to make it again. A signal
// that came before any byte is no failure; nor is a stream not ready, once
// it is. A wait that fails leaves its own errno as the reason.
bool GoesOn(const StreamCalls& calls, int descriptor, short events) {
  if (errno == EINTR) return true;
  if (!IsNotReady(errno)) return false;
  while (calls.Wait(descriptor, events) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

const StreamCalls kSystemStreamCalls = {::read, ::write, WaitUntilReady};

ssize_t ReadOnce(const StreamCalls& calls, int descriptor, unsigned char* buffer,
                 std::size_t capacity) {
  for (;;) {
    ssize_t got = calls.Read(descriptor, buffer, capacity);
    if (got >= 0 || !GoesOn(calls, descriptor, POLLIN)) return got;
  }
}

bool ReadTerminal(const StreamCalls& calls, int descriptor, TerminalInput& input,
                  unsigned char* buffer, std::uint32_t capacity, std::uint32_t* delivered,
                  std::int32_t* errorCode) {
  if (input.ended) {
    input.ended = false;
    *delivered = 0;
    return true;
  }
  for (;;) {
    unsigned char raw[kStreamBlock];
    std::uint32_t room = capacity < sizeof raw ? capacity : sizeof raw;
    room -= static_cast<std::uint32_t>(input.converter.Pending());
    ssize_t got = ReadOnce(calls, descriptor, raw, room == 0 ? 1 : room);
    if (got < 0) {
      *errorCode = errno;
      return false;
    }
    if (got == 0) {
      *delivered = static_cast<std::uint32_t>(input.converter.Finish(buffer));
      input.ended = *delivered != 0;
      return true;
    }
    std::size_t converted = input.converter.Convert(raw, static_cast<std::size_t>(got), buffer);
    if (converted != 0) {
      *delivered = static_cast<std::uint32_t>(converted);
      return true;
    }
  }
}

bool WriteAll(const StreamCalls& calls, int descriptor, const unsigned char* bytes,
              std::size_t count, std::int32_t* errorCode) {
  while (count != 0) {
    ssize_t put = calls.Write(descriptor, bytes, count);
    if (put < 0) {
      if (GoesOn(calls, descriptor, POLLOUT)) continue;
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

bool WriteTerminal(const StreamCalls& calls, int descriptor, const unsigned char* bytes,
                   std::uint32_t count, std::int32_t* errorCode) {
  unsigned char shown[kStreamBlock * kUtf8BytesPerCp1251Byte];
  std::uint32_t done = 0;
  // The channel writes at most one block a call, so this is one write.
  while (done < count) {
    std::uint32_t part = count - done < kStreamBlock ? count - done : kStreamBlock;
    std::size_t length = Cp1251ToUtf8(bytes + done, part, shown);
    if (!WriteAll(calls, descriptor, shown, length, errorCode)) return false;
    done += part;
  }
  return true;
}

}  // namespace coordentry::platform
