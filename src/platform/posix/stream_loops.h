// POSIX: the loops of the standard streams around read(2) and write(2): the
// write that hands over every byte, and a terminal's text, UTF-8 on the
// terminal's side and code page 1251 on the program's, one byte a character.
// A stream left non-blocking by another program is waited for until it is
// ready, as a blocking one would be. The system calls come as a table, so
// that a test or a fuzz target can stand in for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include "base/cp1251_utf8.h"
#include "platform/platform.h"

namespace coordentry::platform {

// read(2) and write(2): the bytes read or taken, 0 at the end of the input,
// -1 with errno set. Wait: poll(2) of `events` (POLLIN, POLLOUT) on the one
// descriptor with no time limit: more than 0 once it is ready (or has met
// its end or an error), -1 with errno set.
struct StreamCalls {
  ssize_t (*Read)(int descriptor, void* buffer, std::size_t capacity);
  ssize_t (*Write)(int descriptor, const void* bytes, std::size_t count);
  int (*Wait)(int descriptor, short events);
};

// The system's own calls.
extern const StreamCalls kSystemStreamCalls;

// One read, repeated when a signal interrupted it before any byte came, and
// when the stream was not ready (EAGAIN), once the wait says it is.
ssize_t ReadOnce(const StreamCalls& calls, int descriptor, unsigned char* buffer,
                 std::size_t capacity);

// A terminal's input between reads: a character split between two of them,
// and whether the input ended in the middle of one, so that the read after
// the one that delivered its "?" delivers the end.
struct TerminalInput {
  Utf8ToCp1251 converter;
  bool ended = false;
};

// One read of a terminal: at most `capacity` code page 1251 bytes, where
// `capacity` is at least 4 (a carried character and the byte that breaks it
// off come to two). Asks for no more raw bytes than can come out, a split
// character carried over in `input`, and asks again when all that came was
// part of a character. True with *delivered set (0: the input has ended; an
// unfinished character before the end is a malformed one, "?", delivered
// first), or false with the errno of the failed read.
bool ReadTerminal(const StreamCalls& calls, int descriptor, TerminalInput& input,
                  unsigned char* buffer, std::uint32_t capacity, std::uint32_t* delivered,
                  std::int32_t* errorCode);

// Every byte handed over, or false with the reason. A write may take fewer
// bytes than it was given (a file that reaches its size limit or fills its
// disk); it is then asked again for the rest, which either goes too or fails
// with its errno. One that takes nothing of what it was given fails with EIO.
// Interrupted, or not ready, it is asked again as ReadOnce is.
bool WriteAll(const StreamCalls& calls, int descriptor, const unsigned char* bytes,
              std::size_t count, std::int32_t* errorCode);

// Code page 1251 text written to a terminal, as the UTF-8 it shows.
bool WriteTerminal(const StreamCalls& calls, int descriptor, const unsigned char* bytes,
                   std::uint32_t count, std::int32_t* errorCode);

}  // namespace coordentry::platform
