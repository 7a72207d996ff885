// ParseReal bit for bit against the MPFR model, and ReadReal over the same
// bytes as standard input: a value that comes back with code 106 must be
// finite and store into a double without a fault. Runs where nothing traps:
// the model's verdict on overflow is compared with the arithmetic's own
// report of it (the x87 status flag, or the software arithmetic's sink).
#include <cstdint>
#include <string>

#include "console/input.h"
#include "console/io_status.h"
#include "support/extended_values.h"
#include "fuzz_run.h"
#include "support/overflow_watch.h"
#include "processor/extended_real.h"
#include "real_comparison.h"

using namespace coordentry;

namespace {

bool IsTokenByte(unsigned char byte) { return byte > 0x20; }

void CompareWithModel(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 64) return;
  for (std::size_t i = 0; i < size; ++i) {
    if (!IsTokenByte(data[i])) return;
  }
  std::string token(reinterpret_cast<const char*>(data), size);
  std::string why = oracle::RealDifference(token);
  if (!why.empty()) fuzz::Violated("ParseReal(\"" + token + "\"): " + why);
}

void ReadAll(const std::uint8_t* data, std::size_t size) {
  platform::Script& script = fuzz::FreshProcess();
  script.reads.push_back({std::string(reinterpret_cast<const char*>(data), size), 0});
  // Each call takes at least one byte or meets the end of input.
  test_support::OverflowWatch watch;
  for (std::size_t call = 0; call <= size; ++call) {
    IoStatus = 0;
    watch.Clear();
    Extended value = ReadReal();
    const bool overflowed = watch.Overflowed();
    fuzz::Require(IoStatus == 0 || IoStatus == kMalformedNumber,
                  "ReadReal set a code other than 106");
    if (IoStatus == kMalformedNumber) {
      fuzz::Require(!overflowed && !test_support::BeyondTheDoubles(BitsOf(value)),
                    "a value returned with code 106 is not a finite double");
      double stored;
      StoreReal(stored, value);
      fuzz::Require(!watch.Overflowed(), "a value returned with code 106 overflows at the store");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetMaskedFloatingPointEnvironment();
  CompareWithModel(data, size);
  ReadAll(data, size);
  return 0;
}
