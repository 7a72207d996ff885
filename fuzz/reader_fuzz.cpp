// ReadReal, ReadInteger and DiscardLine against a plain model of the reading
// rules that takes one byte at a time, over the same script of reads: each
// operation must give the same value and leave the same IoStatus, after the
// same read calls, each of one block. The input is a header of three bytes,
// then the bytes of standard input:
//   0: 0 for reads of a whole block, else reads of 1 to that many bytes
//   1: bits 0-3 sixteenths of reads that fail first; bits 4-7 pick the codes
//   2: bits 0-1 refusals of the input handle; bits 2-7 seed the choice of
//      operations
// The run computes with every floating-point exception masked: a real beyond
// the range is the same infinity on both sides.
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "console/channel_bytes.h"
#include "console/input.h"
#include "console/io_status.h"
#include "console/number_parsing.h"
#include "fuzz_run.h"
#include "support/scripted.h"
#include "processor/extended_real.h"

using namespace coordentry;

namespace {

constexpr std::int32_t kFailureCodes[] = {5, 6, 32, 109, 112, -1, 0x7FFFFFFF, 106};
constexpr std::size_t kCodeCount = sizeof kFailureCodes / sizeof kFailureCodes[0];
constexpr std::size_t kBlock = kBlockSize;
constexpr int kEnd = -1;

// The reading rules as they are written: a byte at a time, with the token
// collected into a string.
class Model {
 public:
  Model(std::deque<platform::ScriptedRead> reads, int refusals)
      : reads_(std::move(reads)), refusals_(refusals) {}

  Extended ReadReal() {
    const std::string token = TakeToken(kRealTokenLimit);
    if (token.empty()) return 0.0L;
    ParsedReal parsed = ParseReal(Bytes(token), token.size());
    if (parsed.wellFormed) return parsed.value;
    status = kMalformedNumber;
    return 0.0L;
  }

  std::int64_t ReadInteger() {
    const std::string token = TakeToken(kIntegerTokenLimit);
    if (token.empty()) return 0;
    ParsedInteger parsed = ParseInteger(Bytes(token), token.size());
    if (parsed.wellFormed) return parsed.value;
    status = kMalformedNumber;
    return 0;
  }

  void DiscardLine() {
    for (;;) {
      const int byte = Peek();
      if (byte == kEnd) return;
      ++at_;
      if (byte == '\n') return;
    }
  }

  // Every later request answers end of input: nothing was delivered, or a
  // Ctrl+Z waits.
  bool Exhausted() const { return ended_ || (at_ < waiting_.size() && waiting_[at_] == '\x1A'); }

  std::int32_t status = 0;
  std::size_t readCalls = 0;

 private:
  static const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
  }

  // Skips blanks, then collects token bytes up to `limit`.
  std::string TakeToken(std::size_t limit) {
    for (;;) {
      const int byte = Peek();
      if (byte == kEnd) return "";
      if (byte > 0x20) break;
      ++at_;
    }
    std::string token;
    while (token.size() < limit) {
      const int byte = Peek();
      if (byte == kEnd || byte <= 0x20) break;
      token += static_cast<char>(byte);
      ++at_;
    }
    return token;
  }

  // The next byte without taking it; kEnd at end of input, which a Ctrl+Z
  // makes for good and a failed read or a refused handle for this request.
  int Peek() {
    if (at_ == waiting_.size()) {
      if (ended_) return kEnd;
      if (!obtained_) {
        if (refusals_ > 0) {
          --refusals_;
          status = kInputNotObtained;
          return kEnd;
        }
        obtained_ = true;
      }
      ++readCalls;
      if (reads_.empty()) {
        ended_ = true;
        return kEnd;
      }
      platform::ScriptedRead& read = reads_.front();
      if (read.error != 0) {
        status = read.error;
        reads_.pop_front();
        return kEnd;
      }
      waiting_ = read.bytes.substr(0, kBlock);
      read.bytes.erase(0, waiting_.size());
      if (read.bytes.empty()) reads_.pop_front();
      at_ = 0;
      if (waiting_.empty()) {
        ended_ = true;
        return kEnd;
      }
    }
    const unsigned char byte = static_cast<unsigned char>(waiting_[at_]);
    return byte == 0x1A ? kEnd : byte;
  }

  std::deque<platform::ScriptedRead> reads_;
  int refusals_;
  bool obtained_ = false;
  bool ended_ = false;
  std::string waiting_;
  std::size_t at_ = 0;
};

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t chunking = data[0], failures = data[1], choice = data[2];
  platform::Script& script = fuzz::FreshProcess();
  script.inputRefusals = choice & 3;

  std::uint32_t state = 0x9E3779B9u ^ (chunking * 0x01000193u) ^ (failures << 8) ^ (choice << 16);
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (std::size_t at = 3; at < size;) {
    if ((failures & 15) != 0 && next() % 16 < (failures & 15u)) {
      script.reads.push_back({"", kFailureCodes[((failures >> 4) + next()) % kCodeCount]});
    }
    std::size_t length = chunking == 0 ? kBlock : 1 + next() % chunking;
    if (length > size - at) length = size - at;
    script.reads.push_back({std::string(reinterpret_cast<const char*>(data + at), length), 0});
    at += length;
  }
  Model model(script.reads, script.inputRefusals);

  SetMaskedFloatingPointEnvironment();
  // Every operation takes a byte or meets the end or a failure, so this many
  // is enough to run the input out, and a few more see the end stay.
  const std::size_t operations = 2 * size + 2 * script.reads.size() + 8;
  for (std::size_t i = 0; i < operations; ++i) {
    switch (next() % 8) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        fuzz::Require(SameBits(ReadReal(), model.ReadReal()), "ReadReal gave another value");
        break;
      case 5:
        fuzz::Require(ReadInteger() == model.ReadInteger(), "ReadInteger gave another value");
        break;
      default:
        DiscardLine();
        model.DiscardLine();
        break;
    }
    fuzz::Require(IoStatus == model.status, "IoStatus differs");
    fuzz::Require(script.readCapacities.size() == model.readCalls, "the read calls differ");
  }
  fuzz::Require(model.Exhausted(), "the operations did not run the input out");
  for (std::uint32_t capacity : script.readCapacities) {
    fuzz::Require(capacity == kBlock, "a read asked for other than one block");
  }
  return 0;
}
