// The scripted backend's stream that is not ready, met by the POSIX streams'
// own loops (stream_loops.h) over stand-ins for read(2), write(2) and the
// wait. Generic POSIX code.
#include "platform/scripted_streams.h"

#include <cerrno>
#include <poll.h>

#include "platform/posix/stream_loops.h"
#include "platform/scripted.h"

namespace coordentry::platform {
namespace {

// Stand-ins for read(2) and write(2) that find the stream not ready once,
// then take a byte, and for the wait, which is recorded.
bool gRefused = false;

ssize_t NotReadyOnce() {
  if (gRefused) return 1;
  gRefused = true;
  errno = EAGAIN;
  return -1;
}

ssize_t ReadNotReadyOnce(int, void*, std::size_t) { return NotReadyOnce(); }
ssize_t WriteNotReadyOnce(int, const void*, std::size_t) { return NotReadyOnce(); }

int RecordWait(int, short events) {
  TheScript().events.push_back(events == POLLIN ? "wait in" : "wait out");
  return 1;
}

constexpr StreamCalls kNotReadyOnce = {ReadNotReadyOnce, WriteNotReadyOnce, RecordWait};

}  // namespace

bool WaitedUntilReady(bool reading, std::int32_t* errorCode) {
  gRefused = false;
  unsigned char byte = 0;
  if (reading) {
    if (ReadOnce(kNotReadyOnce, 0, &byte, 1) >= 0) return true;
    *errorCode = errno;
    return false;
  }
  return WriteAll(kNotReadyOnce, 1, &byte, 1, errorCode);
}

}  // namespace coordentry::platform
