// ParseInteger against the 128-bit reference reading, and ReadInteger over
// the same bytes as standard input.
#include <cstdint>
#include <string>

#include "console/input.h"
#include "console/io_status.h"
#include "console/number_parsing.h"
#include "fuzz_run.h"
#include "reference_grammar.h"

using namespace coordentry;

namespace {

// Compares only input that is a single token: 1 to kIntegerTokenLimit bytes, all above 0x20, so
// "12 3" is skipped at its blank.
void CompareWithReference(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kIntegerTokenLimit) return;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] <= 0x20) return;
  }
  std::string token(reinterpret_cast<const char*>(data), size);
  oracle::IntegerReading want = oracle::ReadIntegerToken(token);
  ParsedInteger got = ParseInteger(data, size);
  fuzz::Require(got.wellFormed == want.wellFormed, "ParseInteger(\"" + token + "\") well-formed");
  // A malformed token has no value to compare; there only the flags must agree.
  fuzz::Require(!want.wellFormed || got.value == want.value,
                "ParseInteger(\"" + token + "\") value");
}

void ReadAll(const std::uint8_t* data, std::size_t size) {
  platform::Script& script = fuzz::FreshProcess();
  script.reads.push_back({std::string(reinterpret_cast<const char*>(data), size), 0});
  // Makes size + 1 calls: 3 bytes give 4, enough to reach the end even if each call takes a single
  // byte.
  for (std::size_t call = 0; call <= size; ++call) {
    // Cleared each time, so the check below sees only this call's code.
    IoStatus = 0;
    ReadInteger();
    fuzz::Require(IoStatus == 0 || IoStatus == kMalformedNumber,
                  "ReadInteger set a code other than 106");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CompareWithReference(data, size);
  // Runs on every input, including those the comparison skips.
  ReadAll(data, size);
  return 0;
}
