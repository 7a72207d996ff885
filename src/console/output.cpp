// Portable: the output blocks: opening standard output, the hand-overs, the
// whole append rule beneath the short paths of output.h.
#include "console/output.h"

#include <cstring>

#include "console/decimal.h"
#include "console/io_status.h"

namespace coordentry {

void ResetOutputStream() { gOutput = OutputStream{}; }

namespace {

bool Open(OutputStream& out) {
  const platform::Operations& os = platform::Active();
  platform::Handle handle = os.StandardOutput();
  if (handle == platform::kNoHandle) {
    IoStatus = kOutputNotObtained;
    return false;
  }
  platform::DeviceClass device = os.Classify(handle);
  if (device == platform::DeviceClass::Unusable) {
    os.Release(handle);
    IoStatus = kOutputNotObtained;
    return false;
  }
  out.open = true;
  out.handle = handle;
  out.characterDevice = device == platform::DeviceClass::Character;
  out.pending = 0;
  return true;
}

// Gives the pending bytes to the platform in one call. They are gone
// afterwards whether or not the call succeeded: nothing is retried.
bool HandOver(OutputStream& out, std::int32_t* error) {
  if (out.pending == 0) return true;
  std::uint32_t count = out.pending;
  out.pending = 0;
  return platform::Active().Write(out.handle, out.block, count, error);
}

// Hands the pending bytes over; a failure sets its code.
bool HandOverOrRecord(OutputStream& out) {
  std::int32_t error = 0;
  if (HandOver(out, &error)) return true;
  IoStatus = error;
  return false;
}

// Copies the bytes into the block, handing each block that becomes full over
// at once. When a hand-over fails (its code set), the bytes not yet copied
// are dropped.
void CopyIntoBlocks(OutputStream& out, const char* bytes, std::size_t count) {
  std::size_t copied = 0;
  std::size_t room = kBlockSize - out.pending;
  while (room <= count - copied) {
    std::memcpy(out.block + out.pending, bytes + copied, room);
    out.pending = kBlockSize;
    copied += room;
    if (!HandOverOrRecord(out)) return;
    room = kBlockSize;
  }
  std::memcpy(out.block + out.pending, bytes + copied, count - copied);
  out.pending += static_cast<std::uint32_t>(count - copied);
}

}  // namespace

void AppendBytes(const char* bytes, std::size_t count) {
  if (!gOutput.open && !Open(gOutput)) return;
  CopyIntoBlocks(gOutput, bytes, count);
}

void HandOverPending() { HandOverOrRecord(gOutput); }

// A number's text is formed in full in a scratch area of this size, then
// appended as one piece, unless the block has room for the longest number
// with a byte to spare: then its digits are formed where they belong, the
// same bytes with no block becoming full (10 instructions a triangle fewer).
constexpr std::size_t kNumberScratch = 32;
static_assert(kNumberScratch >= kLongestDecimal);

namespace {

// The number formed in the scratch area and appended. Out of line, the
// area with it: the usual number sets up no frame and no canary (9
// instructions a triangle).
[[gnu::noinline]] void AppendNumberThroughScratch(std::int64_t value) {
  char digits[kNumberScratch];
  char* end = digits + sizeof digits;
  char* start = FormatDecimal(value, end);
  AppendBytes(start, static_cast<std::size_t>(end - start));
}

}  // namespace

void WriteNumber(std::int64_t value) {
  OutputStream& out = gOutput;
  if (out.open && kLongestDecimal < kBlockSize - out.pending) {
    char* start = reinterpret_cast<char*>(out.block + out.pending);
    out.pending += static_cast<std::uint32_t>(FormatDecimalAt(value, start));
    return;
  }
  AppendNumberThroughScratch(value);
}

void DrainOutput() {
  if (gOutput.open) HandOverOrRecord(gOutput);
}

}  // namespace coordentry
