// A terminal's text as the POSIX streams carry it: what the operator types
// (UTF-8) read as code page 1251 through ReadTerminal, and code page 1251
// written as UTF-8 through WriteTerminal, over stand-ins for read(2) and
// write(2) that split the bytes as the fuzzer chooses, and now and then
// answer that the terminal is not ready (a non-blocking one): the loops must
// wait for it then, and lose nothing.
//
// Input: byte 0 seeds the sizes of what each read delivers and each write
// takes, byte 1 the capacities the reads are asked with; the rest is the
// text, read as the terminal's bytes and written as the program's.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <string>

#include "fuzz_run.h"
#include "platform/posix/stream_loops.h"

using namespace coordentry;
using platform::kStreamBlock;

namespace {

// The fuzzer's choices, drawn in turn from a seed.
class Choices {
 public:
  explicit Choices(std::uint8_t seed) : state_(0x9E3779B9u ^ seed) {}
  // A number from `low` to `high`.
  std::uint32_t Between(std::uint32_t low, std::uint32_t high) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return low + state_ % (high - low + 1);
  }

 private:
  std::uint32_t state_;
};

// The terminal on the other side of the stand-ins.
struct Terminal {
  Choices* sizes;
  std::string typed;  // what reads deliver
  std::size_t taken = 0;
  std::string shown;  // what writes took
  short awaited = 0;  // the events of the call last answered "not ready"
};

Terminal gTerminal;

// Now and then a call finds the terminal not ready: the loop must wait for
// it before it asks again.
bool NotReady(short events) {
  fuzz::Require(gTerminal.awaited == 0, "asked again without waiting until ready");
  if (gTerminal.sizes->Between(0, 7) != 0) return false;
  gTerminal.awaited = events;
  errno = EAGAIN;
  return true;
}

int TerminalWait(int, short events) {
  fuzz::Require(events == gTerminal.awaited, "waited for what no call was refused");
  gTerminal.awaited = 0;
  return 1;
}

ssize_t TerminalRead(int, void* buffer, std::size_t capacity) {
  fuzz::Require(capacity >= 1 && capacity <= kStreamBlock,
                "a read asks for 1 to " + std::to_string(kStreamBlock) + " bytes, got " +
                    std::to_string(capacity));
  if (NotReady(POLLIN)) return -1;
  std::size_t count = std::min({capacity, gTerminal.typed.size() - gTerminal.taken,
                                std::size_t{gTerminal.sizes->Between(1, kStreamBlock)}});
  std::memcpy(buffer, gTerminal.typed.data() + gTerminal.taken, count);
  gTerminal.taken += count;
  return static_cast<ssize_t>(count);
}

ssize_t TerminalWrite(int, const void* bytes, std::size_t count) {
  fuzz::Require(count >= 1 && count <= kStreamBlock * kUtf8BytesPerCp1251Byte,
                "a write of 1 to 384 bytes");
  if (NotReady(POLLOUT)) return -1;
  // Now and then a write takes nothing: that must fail, not be asked again.
  std::size_t take = std::min<std::size_t>(count, gTerminal.sizes->Between(0, 400));
  gTerminal.shown.append(static_cast<const char*>(bytes), take);
  return static_cast<ssize_t>(take);
}

constexpr platform::StreamCalls kTerminalCalls = {TerminalRead, TerminalWrite, TerminalWait};

std::string Bytes(const unsigned char* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

const unsigned char* Raw(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Everything the terminal delivers, read as the channel reads it until the
// input ends.
std::string ReadEverything(const std::string& typed, Choices& sizes, Choices& capacities) {
  gTerminal = Terminal{&sizes, typed, 0, {}, 0};
  platform::TerminalInput input;
  std::string delivered;
  for (std::size_t reads = 0;; ++reads) {
    fuzz::Require(reads <= typed.size() + 1, "each read but the last delivers a byte");
    unsigned char buffer[kStreamBlock];
    const std::uint32_t capacity = capacities.Between(4, kStreamBlock);
    std::uint32_t got = 0;
    std::int32_t code = 0;
    fuzz::Require(platform::ReadTerminal(kTerminalCalls, 0, input, buffer, capacity, &got, &code),
                  "a read that cannot fail failed");
    fuzz::Require(got <= capacity, "a read delivered more than its capacity");
    if (got == 0) break;
    delivered += Bytes(buffer, got);
  }
  fuzz::Require(gTerminal.taken == typed.size(), "the input ended before its last byte");
  std::uint32_t got = 1;
  std::int32_t code = 0;
  unsigned char buffer[kStreamBlock];
  platform::ReadTerminal(kTerminalCalls, 0, input, buffer, kStreamBlock, &got, &code);
  fuzz::Require(got == 0, "the end of the input stays");
  return delivered;
}

// The same bytes converted at once, an unfinished character at the end a
// malformed one.
std::string ConvertedAtOnce(const std::string& typed) {
  Utf8ToCp1251 converter;
  std::string out(typed.size(), '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  std::size_t length = converter.Convert(Raw(typed), typed.size(), bytes);
  length += converter.Finish(bytes + length);
  out.resize(length);
  return out;
}

std::string Shown(const std::string& cp1251) {
  std::string out(cp1251.size() * kUtf8BytesPerCp1251Byte, '\0');
  out.resize(
      Cp1251ToUtf8(Raw(cp1251), cp1251.size(), reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

void CheckTyping(const std::string& typed, Choices& sizes, Choices& capacities) {
  const std::string delivered = ReadEverything(typed, sizes, capacities);
  fuzz::Require(delivered == ConvertedAtOnce(typed),
                "how the reads split the input changed what it came to");
  fuzz::Require(delivered.size() <= typed.size(), "more characters than bytes");
  fuzz::Require(delivered.find('\x98') == std::string::npos, "0x98 is no character");
  // What the program received, shown on the terminal and typed again, is the same.
  fuzz::Require(ReadEverything(Shown(delivered), sizes, capacities) == delivered,
                "code page 1251 shown and typed back changed");
}

void CheckShowing(const std::string& text, Choices& sizes, Choices& capacities) {
  gTerminal = Terminal{&sizes, {}, 0, {}, 0};
  std::int32_t code = 0;
  const bool written = platform::WriteTerminal(kTerminalCalls, 1, Raw(text),
                                               static_cast<std::uint32_t>(text.size()), &code);
  const std::string shown = gTerminal.shown;
  const std::string expected = Shown(text);
  if (!written) {
    fuzz::Require(code == EIO, "a write that took nothing failed with EIO");
    fuzz::Require(expected.starts_with(shown),
                  "what went out before a failure is the text's start");
    return;
  }
  fuzz::Require(shown == expected, "the text shown is the UTF-8 of what was written");
  std::string typedBack = text;
  std::replace(typedBack.begin(), typedBack.end(), '\x98', '?');
  fuzz::Require(ReadEverything(shown, sizes, capacities) == typedBack,
                "code page 1251 shown and typed back changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Choices sizes(data[0]);
  Choices capacities(data[1]);
  const std::string text = Bytes(data + 2, size - 2);
  CheckTyping(text, sizes, capacities);
  CheckShowing(text, sizes, capacities);
  return 0;
}
