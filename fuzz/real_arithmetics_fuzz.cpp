// ParseReal's one algorithm in the x87 arithmetic and in the software
// arithmetic, and in the x87 with every token taken digit by digit, on every
// token of the input (split at blanks, and into pieces of 64 bytes as the
// reader splits longer ones): the same well-formed flag, the same overflow
// (in all or in none), the same bits of the extended value, and at the store
// the same overflow and the same double. The reader's form too, the token
// where it lies with a zero after it and digits beyond: a token that it
// takes whole has the same bits. Runs where nothing traps: the x87
// with overflow masked, the software arithmetic with a sink that only notes
// the overflow. The number of tokens compared is printed at exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/real_conversion.h"
#include "support/extended_values.h"
#include "fuzz_run.h"
#include "support/overflow_watch.h"

#if !defined(COORDENTRY_X87)
#error "the two arithmetics meet only on a processor with the x87"
#endif

using namespace coordentry;

namespace {

struct Outcome {
  bool wellFormed = false;
  bool overflow = false;
  test_support::ExtendedBits value{};
  bool storeOverflow = false;
  std::uint64_t stored = 0;
  bool operator==(const Outcome&) const = default;
};

template <class Arithmetic, bool shortPath = true>
Outcome Convert(const unsigned char* token, std::size_t length, std::size_t readable,
                test_support::OverflowWatch& watch) {
  Outcome outcome;
  watch.Clear();
  const auto parsed = real_conversion::ConvertReal<Arithmetic, std::endian::native, shortPath>(
      token, length, readable);
  outcome.overflow = watch.Overflowed();
  outcome.wellFormed = parsed.wellFormed;
  outcome.value = BitsOf(parsed.value);
  if (outcome.overflow) return outcome;
  double stored;
  watch.Clear();
  StoreReal(stored, parsed.value);
  outcome.storeOverflow = watch.Overflowed();
  std::memcpy(&outcome.stored, &stored, sizeof stored);
  return outcome;
}

std::string Describe(const Outcome& outcome) {
  char text[96];
  std::snprintf(text, sizeof text, "well-formed %d, overflow %d, %s, store overflow %d, %016llX",
                outcome.wellFormed, outcome.overflow, test_support::Hex(outcome.value).c_str(),
                outcome.storeOverflow, static_cast<unsigned long long>(outcome.stored));
  return text;
}

std::uint64_t gTokens = 0;

void PrintTokenCount() {
  std::fprintf(stderr, "tokens compared: %llu\n", static_cast<unsigned long long>(gTokens));
}

// The short path as the reader takes it in its block: the zero after the
// token must stop it, whatever follows.
template <class Arithmetic>
void CompareInPlace(const unsigned char* token, std::size_t length, const Outcome& want,
                    const char* name) {
  unsigned char block[kRealTokenLimit + 1 + 16];
  std::memset(block, '9', sizeof block);
  std::memcpy(block, token, length);
  block[length] = 0;
  typename Arithmetic::Value value;
  const std::size_t end = real_conversion::ConvertShortReal<Arithmetic, std::endian::native, true>(
      block, length, sizeof block, value);
  if (end != length && end <= length) return;  // the reader takes it the whole way
  if (end == length && want.wellFormed && BitsOf(value) == want.value) return;
  fuzz::Violated("token \"" + std::string(reinterpret_cast<const char*>(token), length) +
                 "\" in place, " + name + ": end " + std::to_string(end) + ", " +
                 test_support::Hex(BitsOf(value)) + "; digit by digit " + Describe(want));
}

void Compare(const unsigned char* token, std::size_t length, std::size_t readable) {
  test_support::OverflowWatch watch;
  const Outcome x87 = Convert<X87Arithmetic>(token, length, readable, watch);
  const Outcome software = Convert<SoftArithmetic>(token, length, readable, watch);
  const Outcome byDigits = Convert<X87Arithmetic, false>(token, length, readable, watch);
  ++gTokens;
  if (!byDigits.overflow) {
    CompareInPlace<X87Arithmetic>(token, length, byDigits, "x87");
    CompareInPlace<SoftArithmetic>(token, length, byDigits, "software");
  }
  if (x87 == software && x87 == byDigits) return;
  fuzz::Violated("token \"" + std::string(reinterpret_cast<const char*>(token), length) +
                 "\": x87 " + Describe(x87) + "; software " + Describe(software) +
                 "; x87 digit by digit " + Describe(byDigits));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMaskedFloatingPointEnvironment();
  std::atexit(PrintTokenCount);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes after a token may be loaded with it, as in the reader's block.
  const unsigned char* bytes = data;
  std::size_t i = 0;
  while (i < size) {
    if (bytes[i] <= 0x20) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    while (i + length < size && bytes[i + length] > 0x20 && length < kRealTokenLimit) ++length;
    Compare(bytes + i, length, size - i);
    i += length;
  }
  return 0;
}
