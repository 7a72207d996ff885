// The POSIX streams' loops over a stand-in for read(2) and write(2).
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <poll.h>

#include "fault/check_io.h"
#include "platform/posix/stream_loops.h"

namespace coordentry::platform {
namespace {

// What the stand-in answers each call: bytes to deliver (a read), a count to
// take (a write), or a failure with an errno (EAGAIN: not ready).
struct Answer {
  std::string bytes;
  ssize_t take = 0;
  int error = 0;
};

const Answer kNotReady{"", 0, EAGAIN};

struct StandIn {
  std::deque<Answer> answers;      // past the last one: end of input, or every byte taken
  std::vector<std::size_t> asked;  // each call's capacity or count
  std::string written;
  std::deque<int> waitErrors;  // each wait's errno; past the last one, it is ready
  std::vector<short> waited;   // each wait's events
};

StandIn gStandIn;

ssize_t StandInRead(int, void* buffer, std::size_t capacity) {
  gStandIn.asked.push_back(capacity);
  if (gStandIn.answers.empty()) return 0;
  Answer answer = gStandIn.answers.front();
  gStandIn.answers.pop_front();
  if (answer.error != 0) {
    errno = answer.error;
    return -1;
  }
  EXPECT_LE(answer.bytes.size(), capacity) << "a read delivers no more than it is asked for";
  std::memcpy(buffer, answer.bytes.data(), answer.bytes.size());
  return static_cast<ssize_t>(answer.bytes.size());
}

ssize_t StandInWrite(int, const void* bytes, std::size_t count) {
  gStandIn.asked.push_back(count);
  ssize_t take = static_cast<ssize_t>(count);
  if (!gStandIn.answers.empty()) {
    Answer answer = gStandIn.answers.front();
    gStandIn.answers.pop_front();
    if (answer.error != 0) {
      errno = answer.error;
      return -1;
    }
    take = answer.take;
  }
  gStandIn.written.append(static_cast<const char*>(bytes), static_cast<std::size_t>(take));
  return take;
}

int StandInWait(int, short events) {
  gStandIn.waited.push_back(events);
  if (gStandIn.waitErrors.empty()) return 1;
  errno = gStandIn.waitErrors.front();
  gStandIn.waitErrors.pop_front();
  return -1;
}

constexpr StreamCalls kStandIn = {StandInRead, StandInWrite, StandInWait};

// What the channel asks of a read: one block.
constexpr std::uint32_t kBlock = kStreamBlock;

TEST(ReadOnce, WaitsForAStreamNotReadyAndFailsOnlyWithAReason) {
  struct Case {
    const char* name;
    std::deque<Answer> answers;
    std::deque<int> waitErrors;
    ssize_t got;  // -1: failed with `code`
    int code;
    std::vector<std::size_t> asked;
    std::vector<short> waited;
  };
  const Case cases[] = {
      {"ready at once", {{"42"}}, {}, 2, 0, {kBlock}, {}},
      {"interrupted before any byte", {{"", 0, EINTR}, {"42"}}, {}, 2, 0, {kBlock, kBlock}, {}},
      {"not ready, then ready", {kNotReady, {"42"}}, {}, 2, 0, {kBlock, kBlock}, {POLLIN}},
      {"not ready twice",
       {kNotReady, kNotReady, {"42"}},
       {},
       2,
       0,
       {kBlock, kBlock, kBlock},
       {POLLIN, POLLIN}},
      {"not ready, then the end", {kNotReady}, {}, 0, 0, {kBlock, kBlock}, {POLLIN}},
      {"the wait interrupted",
       {kNotReady, {"42"}},
       {EINTR},
       2,
       0,
       {kBlock, kBlock},
       {POLLIN, POLLIN}},
      {"the wait failed", {kNotReady, {"42"}}, {ENOMEM}, -1, ENOMEM, {kBlock}, {POLLIN}},
      {"a failure", {{"", 0, EIO}, {"42"}}, {}, -1, EIO, {kBlock}, {}},
  };
  for (const Case& c : cases) {
    gStandIn = StandIn{c.answers, {}, {}, c.waitErrors, {}};
    unsigned char buffer[kBlock];
    errno = 0;
    const ssize_t got = ReadOnce(kStandIn, 0, buffer, sizeof buffer);
    EXPECT_EQ(got, c.got) << c.name;
    if (c.got < 0) {
      EXPECT_EQ(errno, c.code) << c.name;
    } else if (c.got > 0) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "42") << c.name;
    }
    EXPECT_EQ(gStandIn.asked, c.asked) << c.name;
    EXPECT_EQ(gStandIn.waited, c.waited) << c.name;
  }
}

TEST(WriteAll, HandsOverEveryByteOrFailsWithTheReason) {
  struct Case {
    const char* name;
    std::deque<Answer> answers;
    bool succeeds;
    std::int32_t code;
    std::string written;
    std::vector<std::size_t> asked;
    std::vector<short> waited;
    std::deque<int> waitErrors;
  };
  const std::string text = "0123456789";
  const Case cases[] = {
      {"every byte at once", {}, true, 0, text, {10}, {}, {}},
      {"short writes asked again for the rest",
       {{"", 3}, {"", 6}},
       true,
       0,
       text,
       {10, 7, 1},
       {},
       {}},
      {"interrupted before any byte", {{"", 0, EINTR}}, true, 0, text, {10, 10}, {}, {}},
      {"the rest refused", {{"", 4}, {"", 0, ENOSPC}}, false, ENOSPC, "0123", {10, 6}, {}, {}},
      // Taking nothing with no reason is no progress: asking again could go
      // on for ever (this stand-in gives in after a thousand calls).
      {"nothing taken", std::deque<Answer>(1000, Answer{"", 0}), false, EIO, "", {10}, {}, {}},
      {"not ready, then ready", {kNotReady}, true, 0, text, {10, 10}, {POLLOUT}, {}},
      {"not ready after a short write",
       {{"", 4}, kNotReady, kNotReady, {"", 5}},
       true,
       0,
       text,
       {10, 6, 6, 6, 1},
       {POLLOUT, POLLOUT},
       {}},
      {"the wait interrupted", {kNotReady}, true, 0, text, {10, 10}, {POLLOUT, POLLOUT}, {EINTR}},
      {"the wait failed", {{"", 4}, kNotReady}, false, EBADF, "0123", {10, 6}, {POLLOUT}, {EBADF}},
  };
  for (const Case& c : cases) {
    gStandIn = StandIn{c.answers, {}, {}, c.waitErrors, {}};
    std::int32_t code = 0;
    EXPECT_EQ(WriteAll(kStandIn, 1, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), &code),
              c.succeeds)
        << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(gStandIn.written, c.written) << c.name;
    EXPECT_EQ(gStandIn.asked, c.asked) << c.name;
    EXPECT_EQ(gStandIn.waited, c.waited) << c.name;
  }
}

// One terminal read after another, as the channel makes them, until the
// input ends; what each delivered.
std::vector<std::string> ReadsUntilTheEnd(std::uint32_t capacity) {
  TerminalInput input;
  std::vector<std::string> reads;
  for (int i = 0; i < 10; ++i) {
    unsigned char buffer[2 * kStreamBlock];
    std::uint32_t delivered = 0;
    std::int32_t code = 0;
    if (!ReadTerminal(kStandIn, 0, input, buffer, capacity, &delivered, &code)) {
      reads.push_back("error " + std::to_string(code));
      continue;
    }
    reads.emplace_back(reinterpret_cast<const char*>(buffer), delivered);
    if (delivered == 0) break;
  }
  return reads;
}

TEST(ReadTerminal, GivesCodePage1251AsTheChannelReadsIt) {
  struct Case {
    const char* name;
    std::deque<Answer> answers;
    std::uint32_t capacity;
    std::vector<std::string> reads;
    std::vector<std::size_t> asked;
  };
  const std::string moreThanABlock(kBlock + kBlock / 2, '1');
  const Case cases[] = {
      // Ж split between reads: the part carried over takes a byte of room.
      {"a character split between reads",
       {{"1\xD0"},
        {"\x96"
         "2"}},
       kBlock,
       {"1",
        "\xC6"
        "2",
        ""},
       {kBlock, kBlock - 1, kBlock}},
      // A read that brings only part of a character is asked again at once.
      {"a read of part of a character",
       {{"\xE2\x82"}, {"\xAC"}},
       kBlock,
       {"\x88", ""},
       {kBlock, kBlock - 2, kBlock}},
      // The end comes without another read: a terminal's would wait for more.
      {"the end of input in the middle of a character",
       {{"5\xE2\x82"}},
       kBlock,
       {"5", "?", ""},
       {kBlock, kBlock - 2}},
      {"the end of input after a lone lead byte",
       {{"\xD0"}},
       kBlock,
       {"?", ""},
       {kBlock, kBlock - 1}},
      {"not ready in the middle of a character",
       {{"\xD0"}, kNotReady, {"\x96"}},
       kBlock,
       {"\xC6", ""},
       {kBlock, kBlock - 1, kBlock - 1, kBlock}},
      {"malformed and foreign characters",
       {{"\x80"
         "a\xC3\xA9"
         "b\xF0\x9F\x98\x80"}},
       kBlock,
       {"?a?b?", ""},
       {kBlock, kBlock}},
      // U+FFFD, which a terminal shows for 0x98, is no code page 1251 character.
      {"the character shown for 0x98", {{"\xEF\xBF\xBD"}}, kBlock, {"?", ""}, {kBlock, kBlock}},
      {"no more than the channel's block at a time",
       {{moreThanABlock.substr(0, kBlock)}},
       2 * kBlock,
       {moreThanABlock.substr(0, kBlock), ""},
       {kBlock, kBlock}},
      {"a failed read",
       {{"", 0, EIO}, {"7"}},
       kBlock,
       {"error 5", "7", ""},
       {kBlock, kBlock, kBlock}},
  };
  for (const Case& c : cases) {
    gStandIn = StandIn{c.answers, {}, {}, {}, {}};
    EXPECT_EQ(ReadsUntilTheEnd(c.capacity), c.reads) << c.name;
    EXPECT_EQ(gStandIn.asked, c.asked) << c.name;
  }
}

}  // namespace
}  // namespace coordentry::platform
