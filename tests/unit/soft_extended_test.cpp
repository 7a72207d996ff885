// The software extended arithmetic against the x87 itself, bit for bit and
// overflow for overflow: edge cases picked by hand for each operation, a
// seeded sweep over the whole exponent range and over the operands a token
// makes, the two-word division, and the power-of-ten constants.
#if defined(__x86_64__) || defined(__i386__)

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>

#include <gtest/gtest.h>

#include "processor/extended_real.h"
#include "processor/soft/power_table_shape.h"
#include "processor/soft/powers_of_ten.h"
#include "processor/soft/soft_extended.h"

namespace coordentry::soft {

// GoogleTest finds this overload by argument-dependent lookup, so it has to live in the namespace
// of SoftExtended. The text has the form of a braced initializer, so failing operands can be
// pasted straight into a case table. It takes 28 characters and a terminator, within the 32 of the
// buffer.
void PrintTo(const SoftExtended& value, std::ostream* out) {
  char text[32];
  std::snprintf(text, sizeof text, "{0x%016llX, 0x%04X}",
                static_cast<unsigned long long>(value.significand), value.signExponent);
  *out << text;
}

namespace {

// Where long double has another width, as with a 53-bit double or a 113-bit quad, the byte copies
// below and all the comparisons would be meaningless, so the build stops here.
static_assert(std::numeric_limits<long double>::digits == 64, "long double is the x87 format");

// The 10 bytes of the x87 format; the padding after them is no part of the value.
SoftExtended BitsOf(long double value) {
  // The two fields are copied one by one: 8 bytes of significand first, then 2 bytes of sign and
  // exponent, in the little-endian order of the x87 format. Comparing whole long doubles as memory
  // would also compare padding, whose content is indeterminate.
  SoftExtended bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return bits;
}

// The inverse of BitsOf. The copy carries any bit pattern over unchanged, subnormals and negative
// zero included: {0x8000000000000000, 0x3FFF} becomes 1.0L.
long double ValueOf(SoftExtended bits) {
  long double value = 0;
  std::memcpy(&value, &bits.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &bits.signExponent, 2);
  return value;
}

// What an operation gives: the extended value (a double's bits go in the
// significand), and whether it overflowed.
struct Outcome {
  SoftExtended value;
  bool overflow;
  // Both members must match, so a right value with a wrong overflow flag still counts as a
  // disagreement.
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  PrintTo(outcome.value, out);
  if (outcome.overflow) *out << " with overflow";
}

// The x87's result of `operation`, and whether it raised overflow. The
// operation reads volatile operands and stores into a volatile result, which
// keeps its arithmetic between the clearing and the reading of the flags.
// They are the x87's own status word: MinGW's fenv asks the processor for
// SSE (cpuid) on every call, and under a virtual machine that made the
// sweeps fifty times slower.
template <class Operation>
Outcome OnX87(Operation operation) {
  // The x87's exception flags are sticky: without the clearing, an overflow in an earlier
  // operation would be charged to this one. The memory clobber keeps the compiler from moving the
  // volatile loads and stores of the operation across this point.
  asm volatile("fnclex" ::: "memory");
  // The operation has to finish its store before it returns, because narrowing to a double raises
  // overflow only at the store, not in the register arithmetic.
  const SoftExtended value = operation();
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=am"(status)::"memory");
  // Bit 3 of the status word is the overflow exception. The other flags, such as inexact or
  // underflow, are ignored, since the software side reports nothing to compare them with.
  constexpr std::uint16_t kOverflowFlag = 0x0008;
  return {value, (status & kOverflowFlag) != 0};
}

template <class Operation>
Outcome OnX87(long double a, long double b, Operation operation) {
  // Volatile operands have to be loaded at run time. With plain ones the compiler could fold the
  // whole operation into a constant, and the processor would neither compute nor flag anything.
  volatile long double x = a, y = b;
  return OnX87([&] {
    volatile long double result = operation(x, y);
    return BitsOf(result);
  });
}

// Each operation on both sides. Divide and MultiplyAddDigit report no
// overflow; from finite operands an infinite result is one.
Outcome InfiniteAsOverflow(SoftExtended value) {
  // Deriving the flag from the value turns the comparison into a check that an infinity comes out
  // exactly when the x87 signals overflow. The sign plays no part, so negative infinity counts as
  // well.
  return {value, (value.signExponent & kInfiniteExponent) == kInfiniteExponent};
}

struct FromIntegerOperation {
  static constexpr const char* kName = "FromInteger";
  // Every 64-bit integer fits the 64-bit significand, so the conversion neither rounds nor
  // overflows, and a constant false is the right flag to hold against the x87's.
  static Outcome Soft(std::uint64_t n) { return {FromInteger(n), false}; }
  static Outcome X87(std::uint64_t n) {
    volatile std::uint64_t operand = n;
    return OnX87([&] {
      volatile long double value = static_cast<long double>(operand);
      return BitsOf(value);
    });
  }
};

struct MultiplyAddDigitOperation {
  static constexpr const char* kName = "MultiplyAddDigit";
  static Outcome Soft(SoftExtended v, unsigned digit) {
    return InfiniteAsOverflow(MultiplyAddDigit(v, digit));
  }
  static Outcome X87(SoftExtended v, unsigned digit) {
    // The product is stored before the digit is added, so there are two separate roundings to 64
    // bits. MultiplyAddDigit has to reproduce both: a single rounding of v × 10 + digit would
    // differ in some last places.
    return OnX87(ValueOf(v), digit, [](long double x, long double d) {
      volatile long double product = x * 10.0L;
      return product + d;
    });
  }
};

struct MultiplyOperation {
  static constexpr const char* kName = "Multiply";
  static Outcome Soft(SoftExtended a, SoftExtended b) {
    bool overflow;
    const SoftExtended product = Multiply(a, b, overflow);
    return {product, overflow};
  }
  static Outcome X87(SoftExtended a, SoftExtended b) {
    return OnX87(ValueOf(a), ValueOf(b), [](long double x, long double y) { return x * y; });
  }
};

struct DivideOperation {
  static constexpr const char* kName = "Divide";
  // Divisors must not be zero here. The x87 answers a finite value over zero with infinity and its
  // zero-divide flag, not overflow, so the two sides would disagree. The cases and sweeps pass
  // only nonzero divisors.
  static Outcome Soft(SoftExtended a, SoftExtended b) { return InfiniteAsOverflow(Divide(a, b)); }
  static Outcome X87(SoftExtended a, SoftExtended b) {
    return OnX87(ValueOf(a), ValueOf(b), [](long double x, long double y) { return x / y; });
  }
};

struct NarrowToDoubleOperation {
  static constexpr const char* kName = "NarrowToDouble";
  static Outcome Soft(SoftExtended a) {
    bool overflow;
    const std::uint64_t bits = NarrowToDouble(a, overflow);
    // The double's 64 bits travel in the significand, and the exponent field is 0 on both sides so
    // that it never decides the comparison.
    return {{bits, 0}, overflow};
  }
  static Outcome X87(SoftExtended a) {
    volatile long double x = ValueOf(a);
    return OnX87([&] {
      // This store is the operation under test: it rounds the extended value to the double's
      // precision and range and raises the overflow flag. Copying the bits afterwards keeps the
      // sign of a zero, which a comparison of values would lose.
      volatile double narrow = x;
      const double value = narrow;
      std::uint64_t bits;
      std::memcpy(&bits, &value, 8);
      return SoftExtended{bits, 0};
    });
  }
};

// Runs one operation on both sides with the same operands and returns a result instead of failing
// on the spot. A table case can then add its own description, and a sweep can count failures and
// stop early.
template <class Operation, class... Operands>
::testing::AssertionResult Agree(Operands... operands) {
  const Outcome soft = Operation::Soft(operands...), x87 = Operation::X87(operands...);
  if (soft == x87) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << Operation::kName << " of";
  ((failure << " " << ::testing::PrintToString(operands)), ...);
  return failure << ": soft " << ::testing::PrintToString(soft) << ", x87 "
                 << ::testing::PrintToString(x87);
}

// The x87 environment the comparison needs: 64-bit precision, rounding to
// nearest, every exception masked (an overflow gives infinity and a flag).
class SoftExtendedOnX87 : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so a wrong environment shows up as one
  // clear message instead of thousands of differing last bits.
  void SetUp() override {
    unsigned short control;
    asm volatile("fnstcw %0" : "=m"(control));
    // Both precision bits set mean 64-bit significands. At 53 bits the x87 would round each result
    // to a double's precision, and correct software results would look wrong.
    ASSERT_EQ(control & 0x0300, 0x0300) << "precision control is not 64 bits";
    ASSERT_EQ(control & 0x0C00, 0x0000) << "rounding is not to nearest";
    // These six bits mask the six exceptions. An unmasked overflow would interrupt the program
    // instead of delivering infinity and a flag that OnX87 can read.
    ASSERT_EQ(control & 0x003F, 0x003F) << "an exception is unmasked";
  }
};

// A normal value is significand × 2^(exponent - 0x3FFF - 63), with the integer bit stored
// explicitly. kThree is an example: 0xC000000000000000 × 2^-63 is 1.5, and exponent 0x4000 doubles
// it to 3.
constexpr SoftExtended kOne = {kIntegerBit, 0x3FFF};
constexpr SoftExtended kOneAndAHalf = {0xC000000000000000, 0x3FFF};
constexpr SoftExtended kOneUp = {kIntegerBit | 1, 0x3FFF};      // 1 + 2^-63
constexpr SoftExtended kOneDown = {~std::uint64_t{0}, 0x3FFE};  // 1 - 2^-64
constexpr SoftExtended kHalf = {kIntegerBit, 0x3FFE};
constexpr SoftExtended kTwo = {kIntegerBit, 0x4000};
constexpr SoftExtended kThree = {0xC000000000000000, 0x4000};
constexpr SoftExtended kLargest = {~std::uint64_t{0}, 0x7FFE};
constexpr SoftExtended kLeastNormal = {kIntegerBit, 0x0001};
// Subnormals have exponent field 0 and a clear integer bit, but scale like exponent 1. One unit in
// the last place is therefore 2^-16445, the value of kLeastSubnormal, and this constant lies one
// such unit below kLeastNormal.
constexpr SoftExtended kLargestSubnormal = {~std::uint64_t{0} >> 1, 0x0000};
constexpr SoftExtended kLeastSubnormal = {1, 0x0000};
constexpr SoftExtended kNegativeZero = {0, kSignBit};
constexpr SoftExtended kTen = kPowersOfTen[1];
constexpr SoftExtended kThousand = kPowersOfTen[3];
constexpr SoftExtended kLargestPowerOfTen = kPowersOfTen512[9];  // 10^4608

struct BinaryCase {
  const char* what;
  SoftExtended a, b;
};

// Where the flag is part of the point of the case, the x87 must raise it too.
struct FlaggedCase {
  const char* what;
  SoftExtended a, b;
  bool overflows;
};

TEST_F(SoftExtendedOnX87, ZeroInfinityAndSignsAreTheX87s) {
  EXPECT_EQ(Zero(), BitsOf(0.0L));
  EXPECT_EQ(Infinity(), BitsOf(std::numeric_limits<long double>::infinity()));
  // All of these are non-negative, so ApplySign with true must match the x87's negation bit for
  // bit. For zero this gives negative zero, which IsZero has to accept while IsNegative still sees
  // the sign.
  for (SoftExtended a : {Zero(), Infinity(), kOne, kLargest, kLeastSubnormal, kLeastNormal}) {
    const long double x = ValueOf(a);
    EXPECT_EQ(ApplySign(a, true), BitsOf(-x)) << ::testing::PrintToString(a);
    EXPECT_EQ(IsZero(a), x == 0) << ::testing::PrintToString(a);
    EXPECT_EQ(IsZero(ApplySign(a, true)), x == 0) << ::testing::PrintToString(a);
    EXPECT_FALSE(IsNegative(a)) << ::testing::PrintToString(a);
    EXPECT_TRUE(IsNegative(ApplySign(a, true))) << ::testing::PrintToString(a);
  }
}

TEST_F(SoftExtendedOnX87, FromIntegerIsExact) {
  // 2^53 + 1 is the least integer a double can't hold, so a conversion that passed through a
  // double would lose its last bit. 2^63 and 2^64 - 1 would come out wrong if the operand were
  // taken as signed.
  for (std::uint64_t n :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{949978}, (std::uint64_t{1} << 53) + 1,
        std::uint64_t{999999999999999999}, std::uint64_t{1000000000000000000},
        std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
    EXPECT_TRUE(Agree<FromIntegerOperation>(n));
  }
}

TEST_F(SoftExtendedOnX87, MultiplyAddDigitEdgeCases) {
  // Times ten this is 2^64 - 6. Digit 5 gives 2^64 - 1, the last integer with a step of 1. From
  // 2^64 on the step is 2: digit 7 gives 2^64 + 1, a tie that goes down to 2^64, and digit 9 gives
  // 2^64 + 3, a tie that goes up to 2^64 + 4.
  const std::uint64_t kTenthOf2To64 = 1844674407370955161;  // × 10 + 6 is 2^64
  const struct {
    const char* what;
    SoftExtended v;
    unsigned digit;
  } cases[] = {
      {"zero", Zero(), 0},
      {"negative zero plus zero is positive zero", kNegativeZero, 0},
      {"negative zero plus a digit", kNegativeZero, 7},
      {"exact below 2^64", FromInteger(kTenthOf2To64), 5},
      {"exact onto 2^64: a carry into the next exponent", FromInteger(kTenthOf2To64), 6},
      {"sum a tie with an even last place", FromInteger(kTenthOf2To64), 7},
      {"sum a tie with an odd last place", FromInteger(kTenthOf2To64), 9},
      {"product a tie with an odd last place", FromInteger(~std::uint64_t{0} - 3), 0},
      {"product a tie with an even last place", FromInteger(~std::uint64_t{0} - 11), 0},
      {"product and sum both rounded", FromInteger(~std::uint64_t{0} - 1), 9},
      {"sum of all ones rounding up: a carry", {0xCCCCCCCCCCCCCCCC, 0x3FFF + 64}, 9},
      {"a digit beside a subnormal", kLeastSubnormal, 1},
      {"a subnormal times ten", kLargestSubnormal, 0},
      {"17 nines, times ten and 9 more: exact", FromInteger(99999999999999999), 9},
      {"times ten beyond the range", kLargest, 3},
  };
  // The all-ones case traced: 0xCCCCCCCCCCCCCCCC with exponent 0x3FFF + 64 is twice that integer,
  // and times ten it is exactly 16 × (2^64 - 1). The step there is 16, so adding 9 passes the
  // half, and the sum rounds up to 2^68 with a carry out of the significand.
  for (const auto& c : cases) EXPECT_TRUE(Agree<MultiplyAddDigitOperation>(c.v, c.digit)) << c.what;
}

TEST_F(SoftExtendedOnX87, MultiplyEdgeCases) {
  // The first two ties traced, in last places of 1.5: (1 + 2^-63) × 1.5 lies 1.5 places above it
  // and rounds to the even 2, while (1 + 3 × 2^-63) × 1.5 lies 4.5 places above it and stays at
  // the even 4.
  const FlaggedCase cases[] = {
      {"zero", Zero(), kTen, false},
      {"negative zero keeps its sign", kNegativeZero, kTen, false},
      {"tie with an odd last place rounds up", kOneUp, kOneAndAHalf, false},
      {"tie with an even last place stays", {kIntegerBit | 3, 0x3FFF}, kOneAndAHalf, false},
      {"all ones rounding up carries into the next exponent",
       {~std::uint64_t{0} - 1, 0x3FFF},
       kOneUp,
       false},
      {"least subnormal kept", kLeastSubnormal, kOne, false},
      {"1.5 least subnormals: a tie, to even 2", kLeastSubnormal, kOneAndAHalf, false},
      {"half the least subnormal: a tie, to zero", kLeastSubnormal, kHalf, false},
      {"rounded once at a subnormal's precision, not twice",
       {kIntegerBit | 2, 0x0001},
       {~std::uint64_t{0}, 0x3FFD},
       false},
      {"just below the least normal rounds up onto it", kLeastNormal, kOneDown, false},
      {"largest subnormal rounds up onto the least normal", kLargestSubnormal, kOneUp, false},
      {"a subnormal scaled into the normal range", {0x123456789, 0}, kLargestPowerOfTen, false},
      {"the least normal halved: an exact subnormal", kLeastNormal, kHalf, false},
      {"largest exactly", kLargest, kOne, false},
      {"rounds down onto the largest",
       {0xC000000000000006, 0x7FFE},
       {0xAAAAAAAAAAAAAAA5, 0x3FFF},
       false},
      {"a tie above the largest rounds beyond it",
       {0xF7F8400000000000, 0x7FFE},
       {0x8425296B5BDF0000, 0x3FFF},
       true},
      {"all ones carrying beyond the largest", {~std::uint64_t{0} - 1, 0x7FFE}, kOneUp, true},
      {"one place beyond the largest", kLargest, kOneUp, true},
      {"far beyond", kLargest, kLargestPowerOfTen, true},
      {"a token's digits by 10^22", FromInteger(949978), kPowersOfTen[22], false},
  };
  // The case rounded once, counted in least subnormals: the product is just below 2^62 + 0.75, so
  // one rounding gives 2^62 + 1. Rounding to 64 bits first would give 2^62 + 0.5, and the tie
  // would then fall to 2^62. An implementation has to keep the dropped bits until the final
  // precision is known.
  for (const FlaggedCase& c : cases) {
    EXPECT_TRUE(Agree<MultiplyOperation>(c.a, c.b)) << c.what;
    // Agreement alone would also pass if the operands missed the boundary the case is named for.
    // Checking the x87's flag against the expected one shows that the case really lands on its
    // side of the limit.
    EXPECT_EQ(MultiplyOperation::X87(c.a, c.b).overflow, c.overflows) << c.what;
  }
}

TEST_F(SoftExtendedOnX87, DivideEdgeCases) {
  // The case rounded once goes the other way from its counterpart in multiplication. Counted in
  // least subnormals, the quotient is just below 2^62 + 1.5 and must become 2^62 + 1. A first
  // rounding to 64 bits would make it exactly 2^62 + 1.5, and the tie would then go up to 2^62 +
  // 2.
  const BinaryCase cases[] = {
      {"zero", Zero(), kTen},
      {"negative zero keeps its sign", kNegativeZero, kTen},
      {"a coordinate", FromInteger(949978), kThousand},
      {"exact", FromInteger(1000), kThousand},
      {"equal significands", {0xFA00000000000000, 0x4010}, kThousand},
      {"one third rounds down", kOne, kThree},
      {"two thirds round up", kTwo, kThree},
      {"the dividend's significand the smaller", kOne, {~std::uint64_t{0}, 0x3FFF}},
      {"lands exactly on the least normal", kTwo, {kIntegerBit, 0x7FFE}},
      {"half a subnormal below the least normal: a tie, onto it", kOneDown, {kIntegerBit, 0x7FFD}},
      {"exactly the largest subnormal", {~std::uint64_t{0} - 1, 0x3FFE}, {kIntegerBit, 0x7FFD}},
      {"an exact subnormal", kLeastNormal, kTwo},
      {"half the least subnormal: a tie, to zero", kLeastSubnormal, kTwo},
      {"1.5 least subnormals: a tie, to even 2", {3, 0}, kTwo},
      {"two thirds of the least subnormal round up to it", kLeastSubnormal, kOneAndAHalf},
      {"below half the least subnormal: zero", kLeastSubnormal, kThousand},
      {"rounded once at a subnormal's precision, not twice",
       {kIntegerBit | 4, 0x0001},
       {kIntegerBit | 1, 0x4000}},
      {"a subnormal dividend", {0x123456789ABCDEF, 0}, kPowersOfTen[7]},
      {"the largest by the largest power", kLargest, kLargestPowerOfTen},
      {"the least normal by the largest power: zero", kLeastNormal, kLargestPowerOfTen},
      {"beyond the range by a divisor below 1", kLargest, kHalf},
  };
  for (const BinaryCase& c : cases) EXPECT_TRUE(Agree<DivideOperation>(c.a, c.b)) << c.what;
}

TEST_F(SoftExtendedOnX87, NarrowToDoubleEdgeCases) {
  // The double's exponent limits, 1023 and -1022, in the extended format's bias of 0x3FFF.
  // Narrowing a normal value drops 11 of 64 significand bits, so 0x400 is exactly half a last
  // place and 0x800 is the last place kept: 0x400 ties to even downwards, 0xC00 upwards.
  constexpr std::uint16_t kDoubleMaxExponent = 0x3FFF + 1023;
  constexpr std::uint16_t kDoubleMinExponent = 0x3FFF - 1022;
  constexpr std::uint16_t kDoubleLeastSubnormalExponent = 0x3FFF - 1074;
  const struct {
    const char* what;
    SoftExtended a;
    bool overflows;
  } cases[] = {
      {"zero", Zero(), false},
      {"negative zero", kNegativeZero, false},
      {"one", kOne, false},
      {"a tie with an even last place stays", {kIntegerBit | 0x400, 0x3FFF}, false},
      {"a tie with an odd last place rounds up", {kIntegerBit | 0xC00, 0x3FFF}, false},
      {"just above a tie rounds up", {kIntegerBit | 0x401, 0x3FFF}, false},
      {"all ones rounding up carries into the next exponent",
       {~std::uint64_t{0} << 10, 0x3FFF},
       false},
      {"the largest double", {~std::uint64_t{0} << 11, kDoubleMaxExponent}, false},
      {"the largest extended that rounds to it", {0xFFFFFFFFFFFFFBFF, kDoubleMaxExponent}, false},
      {"the next one, a tie, rounds beyond it", {0xFFFFFFFFFFFFFC00, kDoubleMaxExponent}, true},
      {"negative, beyond it", {0xFFFFFFFFFFFFFC00, kSignBit | kDoubleMaxExponent}, true},
      {"2^1024", {kIntegerBit, kDoubleMaxExponent + 1}, true},
      {"the largest extended", kLargest, true},
      {"infinity", Infinity(), false},
      {"negative infinity", ApplySign(Infinity(), true), false},
      {"the least normal double", {kIntegerBit, kDoubleMinExponent}, false},
      {"half a subnormal below it: a tie, onto it",
       {~std::uint64_t{0} << 11, kDoubleMinExponent - 1},
       false},
      {"the least subnormal double", {kIntegerBit, kDoubleLeastSubnormalExponent}, false},
      {"half of it: a tie, to zero", {kIntegerBit, kDoubleLeastSubnormalExponent - 1}, false},
      {"just above half of it", {kIntegerBit | 1, kDoubleLeastSubnormalExponent - 1}, false},
      {"1.5 of it: a tie, to even 2", {0xC000000000000000, kDoubleLeastSubnormalExponent}, false},
      {"2.5 of it: a tie, to even 2",
       {0xA000000000000000, kDoubleLeastSubnormalExponent + 1},
       false},
      {"a negative subnormal", {0xDEADBEEFDEADBEEF, kSignBit | (kDoubleMinExponent - 20)}, false},
      {"far below: zero", kLeastNormal, false},
      {"a negative extended subnormal: negative zero", {0x123456789, kSignBit}, false},
  };
  // The limit traced: at the largest exponent, 0xFFFFFFFFFFFFFBFF is just under half a place above
  // the largest double and rounds down to it. 0xFFFFFFFFFFFFFC00 is the tie, its last kept place
  // is odd, and rounding up gives 2^1024, an overflow. An infinite operand is already infinite, so
  // it raises no flag.
  for (const auto& c : cases) {
    EXPECT_TRUE(Agree<NarrowToDoubleOperation>(c.a)) << c.what;
    EXPECT_EQ(NarrowToDoubleOperation::X87(c.a).overflow, c.overflows) << c.what;
  }
}

// Seeded operands over the whole range. Short significands make exact
// results and ties common, runs of ones make carries; the rest are random.
class RandomOperands {
 public:
  std::uint64_t Bits() { return engine_(); }
  // The divisor n must not be zero. The slight unevenness of the remainder doesn't matter for
  // picking test operands.
  std::uint64_t Below(std::uint64_t n) { return Bits() % n; }

  // The integer bit is set in every branch: shifting all ones left by at most 63 places still
  // leaves the top one. This matters because the x87 treats a nonzero exponent with a clear
  // integer bit as an invalid operand.
  std::uint64_t Significand() {
    switch (Below(4)) {
      case 0: return Bits() | kIntegerBit;
      case 1: return ~std::uint64_t{0} << Below(64);
      default: return (Bits() | kIntegerBit) & (~std::uint64_t{0} << Below(64));
    }
  }
  // Positive, with a biased exponent from `low` to `high`.
  SoftExtended Normal(std::int32_t low = 1, std::int32_t high = 0x7FFE) {
    // The bounds are inclusive and must stay within 1 and 0x7FFE, the defaults. Exponent 0 would
    // make a subnormal encoding with its integer bit set, and 0x7FFF an infinity or a NaN.
    return {Significand(), static_cast<std::uint16_t>(low + Below(high - low + 1))};
  }
  // Not negative: zeros, subnormals, normals.
  SoftExtended Finite() {
    switch (Below(16)) {
      case 0: return Zero();
      case 1:
      // Shifting by 1 to 63 places clears the integer bit but can't reach zero, since the top bit
      // was set: a shift of 63 leaves 1, the least subnormal. On average 2 operands in 16 are
      // subnormal and 1 is zero.
      case 2: return {Significand() >> (1 + Below(63)), 0};
      default: return Normal();
    }
  }
  SoftExtended Signed(SoftExtended a) { return ApplySign(a, Below(2) != 0); }
  // The digits of a token as the parser takes them whole: below 10^18.
  std::uint64_t TokenDigits() {
    // The limit runs from 10 to 10^18, picked by number of places, so short tokens are as likely
    // as long ones. A plain draw below 10^18 would have 17 or 18 digits about 99 times in 100.
    std::uint64_t limit = 10;
    for (std::uint64_t places = Below(18); places > 0; --places) limit *= 10;
    return Below(limit);
  }
  SoftExtended PowerOfTen() {
    constexpr std::size_t kLow = std::size(kPowersOfTen);
    constexpr std::size_t kMiddle = std::size(kPowersOfTen32);
    constexpr std::size_t kHigh = std::size(kPowersOfTen512);
    // One index runs over the three tables laid end to end, so each stored power is equally likely
    // whichever table holds it.
    const std::size_t i = Below(kLow + kMiddle + kHigh);
    if (i < kLow) return kPowersOfTen[i];
    if (i < kLow + kMiddle) return kPowersOfTen32[i - kLow];
    return kPowersOfTen512[i - kLow - kMiddle];
  }

 private:
  // The fixed seed makes a failure repeatable. Each test builds its own generator, so its operands
  // don't depend on which other tests ran before it.
  std::mt19937_64 engine_{20240611};
};

// Each sweep: 100,000 operations. The first few failures are reported, the
// rest would only repeat them.
constexpr int kSweep = 100000;

// The check draws its own operands and returns the verdict. Failures are added without leaving the
// test, and the loop ends at the fifth, or after `count` checks.
template <class Check>
void Sweep(Check check, int count = kSweep) {
  int failures = 0;
  for (int i = 0; i < count && failures < 5; ++i) {
    const ::testing::AssertionResult agreed = check();
    if (!agreed) {
      ++failures;
      ADD_FAILURE() << agreed.message();
    }
  }
}

// Multiply and Divide: any finite value by any normal one, by the powers of
// ten, and a token's digits by the powers of ten.
template <class Operation>
void SweepBinary(RandomOperands& r) {
  Sweep([&] {
    // Drawn into a local first because the order in which a call's arguments are evaluated is
    // unspecified. With both draws in the call, the same seed could give different operand pairs
    // under different compilers.
    const SoftExtended a = r.Finite();
    return Agree<Operation>(a, r.Normal());
  });
  Sweep([&] {
    const SoftExtended a = r.Finite();
    return Agree<Operation>(a, r.PowerOfTen());
  });
  Sweep([&] {
    const SoftExtended digits = FromInteger(r.TokenDigits());
    return Agree<Operation>(digits, r.PowerOfTen());
  });
}

TEST_F(SoftExtendedOnX87, FromIntegerSweep) {
  RandomOperands r;
  // A shift of 0 to 63 places makes every bit length equally likely. Unshifted draws would nearly
  // all be close to 2^64.
  Sweep([&] { return Agree<FromIntegerOperation>(r.Bits() >> r.Below(64)); });
}

TEST_F(SoftExtendedOnX87, MultiplyAddDigitSweep) {
  RandomOperands r;
  Sweep([&] {
    const SoftExtended v = r.Finite();
    return Agree<MultiplyAddDigitOperation>(v, static_cast<unsigned>(r.Below(10)));
  });
  // The digits of 64-digit tokens past the first 18, one step after another.
  constexpr int kSteps = 64 - 18;
  // Each check runs a chain of 46 steps, so the count is divided by that: 100000 / 46 gives 2173
  // chains, or 99,958 operations, about as many as in the other sweeps.
  Sweep(
      [&] {
        // From 10^17 to 10^18 - 1, so exactly 18 digits with a nonzero first one.
        SoftExtended v = FromInteger(100000000000000000 + r.Below(900000000000000000));
        for (int step = 0; step < kSteps; ++step) {
          const auto d = static_cast<unsigned>(r.Below(10));
          if (::testing::AssertionResult agreed = Agree<MultiplyAddDigitOperation>(v, d); !agreed) {
            return agreed;
          }
          // The next step starts from the rounded result just shown to agree with the x87, so
          // rounding errors build up along the chain as they do over a long run of digits.
          v = MultiplyAddDigit(v, d);
        }
        return ::testing::AssertionSuccess();
      },
      kSweep / kSteps);
}

TEST_F(SoftExtendedOnX87, MultiplySweep) {
  RandomOperands r;
  SweepBinary<MultiplyOperation>(r);
}

TEST_F(SoftExtendedOnX87, DivideSweep) {
  RandomOperands r;
  SweepBinary<DivideOperation>(r);
}

TEST_F(SoftExtendedOnX87, NarrowToDoubleSweep) {
  // Extended exponents from below the least subnormal double to above the
  // largest double.
  constexpr std::int32_t kBelowDoubles = 0x3FFF - 1080, kAboveDoubles = 0x3FFF + 1025;
  RandomOperands r;
  Sweep([&] { return Agree<NarrowToDoubleOperation>(r.Signed(r.Finite())); });
  Sweep([&] {
    // Only about 6 in 100 normal extended exponents fall in this band (2106 of 32766), so the
    // sweep before it mostly overflows or vanishes to zero. This one spends its operands on normal
    // doubles, subnormal ones and both limits.
    return Agree<NarrowToDoubleOperation>(r.Signed(r.Normal(kBelowDoubles, kAboveDoubles)));
  });
  // What a token with an exponent makes.
  Sweep([&] {
    const SoftExtended digits = FromInteger(r.TokenDigits());
    bool overflow;
    // The overflow flag needs no look: digits below 10^18 times at most 10^4608 stay under
    // 10^4626, far within the extended range of about 10^4932. Overflow can come only in the
    // narrowing that follows.
    const SoftExtended scaled = r.Below(2) ? Divide(digits, r.PowerOfTen())
                                           : Multiply(digits, r.PowerOfTen(), overflow);
    return Agree<NarrowToDoubleOperation>(r.Signed(scaled));
  });
}

TEST(SoftWideDivision, QuotientTimesDivisorPlusRemainderIsTheDividend) {
  const auto divides = [](std::uint64_t high, std::uint64_t low,
                          std::uint64_t divisor) -> ::testing::AssertionResult {
    // Both ways of dividing get the same dividend. They need high < divisor, or the quotient would
    // not fit 64 bits.
    const QuotientRemainder inSteps = DivideWide(high, low, divisor);
    const QuotientRemainder byReciprocal = DivideWide(high, low, divisor, Reciprocal(divisor));
    for (const QuotientRemainder& q : {inSteps, byReciprocal}) {
      const Wide product = MultiplyWide(q.quotient, divisor);
      // The 128-bit sum of quotient × divisor and remainder, built from two words: the low sum
      // wrapped exactly when it came out below product.low, and that carry goes into the high
      // word. Together with remainder < divisor, equality with the dividend leaves only one
      // possible answer.
      const std::uint64_t sumLow = product.low + q.remainder;
      const std::uint64_t sumHigh = product.high + (sumLow < product.low);
      if (q.remainder >= divisor || sumLow != low || sumHigh != high) {
        return ::testing::AssertionFailure()
               << std::hex << high << ":" << low << " / " << divisor << " gave " << q.quotient
               << " remainder " << q.remainder << (&q == &inSteps ? " in steps" : " by reciprocal");
      }
    }
    return ::testing::AssertionSuccess();
  };
  const std::uint64_t kOnes = ~std::uint64_t{0};
  // The largest divisors and dividends, and divisors whose upper half
  // underestimates them most, where a quotient digit needs two corrections.
  for (std::uint64_t divisor :
       {kIntegerBit, kIntegerBit | 1, kOnes, std::uint64_t{0x80000000FFFFFFFF},
        std::uint64_t{0xFFFFFFFF00000000}, std::uint64_t{0x8000000080000000}}) {
    // The upper word covers nothing, the least, the middle and divisor - 1, the largest that still
    // gives a 64-bit quotient.
    for (std::uint64_t high : {std::uint64_t{0}, std::uint64_t{1}, divisor >> 1, divisor - 1}) {
      for (std::uint64_t low : {std::uint64_t{0}, kOnes, kIntegerBit, std::uint64_t{0xFFFFFFFF}}) {
        EXPECT_TRUE(divides(high, low, divisor));
      }
    }
  }
  RandomOperands r;
  Sweep([&] {
    const std::uint64_t divisor = r.Significand();
    // The remainder keeps the upper word below the divisor, and Significand always sets the
    // divisor's top bit, so each random operand meets the same conditions as the fixed ones.
    const std::uint64_t high = r.Bits() % divisor;
    return divides(high, r.Bits(), divisor);
  });
}

// A dividend that is an exact multiple q × d leaves no remainder: the
// estimate from the reciprocal is then at times one too small, with a
// remainder of exactly the divisor to take back.
TEST(SoftWideDivision, ExactMultiplesLeaveNoRemainder) {
  const std::uint64_t kOnes = ~std::uint64_t{0};
  const std::uint64_t divisors[] = {kIntegerBit,
                                    kIntegerBit | 1,
                                    kIntegerBit + 0x2000000000000000,
                                    std::uint64_t{0xA000000000000000},  // 10 × 2^60
                                    std::uint64_t{0xC350000000000000},  // 50000 × 2^48
                                    std::uint64_t{0x8000000080000000},
                                    std::uint64_t{0x80000000FFFFFFFF},
                                    std::uint64_t{0xFFFFFFFF00000000},
                                    kOnes - 1,
                                    kOnes};
  const std::uint64_t quotients[] = {
      1, 2, 3, 10, 0xFFFFFFFF, kIntegerBit - 1, kIntegerBit, kIntegerBit + 1, kOnes - 1, kOnes};
  for (std::uint64_t divisor : divisors) {
    const std::uint64_t reciprocal = Reciprocal(divisor);
    for (std::uint64_t quotient : quotients) {
      // The upper word of the product is below the divisor for any 64-bit quotient, so the
      // precondition holds by itself. At the extreme, (2^64 - 1) squared has upper word 2^64 - 2
      // and lower word 1.
      const Wide dividend = MultiplyWide(quotient, divisor);
      const QuotientRemainder inSteps = DivideWide(dividend.high, dividend.low, divisor);
      const QuotientRemainder byReciprocal =
          DivideWide(dividend.high, dividend.low, divisor, reciprocal);
      EXPECT_EQ(inSteps.quotient, quotient) << std::hex << quotient << " × " << divisor;
      EXPECT_EQ(inSteps.remainder, 0u) << std::hex << quotient << " × " << divisor;
      EXPECT_EQ(byReciprocal.quotient, quotient) << std::hex << quotient << " × " << divisor;
      EXPECT_EQ(byReciprocal.remainder, 0u) << std::hex << quotient << " × " << divisor;
    }
  }
}

// A shift of 64 to 127 places keeps a trace of every bit it drops, of the
// low word and of the high word's lowest places alike.
TEST(SoftWideShift, EveryDroppedBitLeavesTheStickyBit) {
  // The rows pair a lossy shift with an exact one. 0x8000000000000001 shifted by 65 drops a one
  // and gives 0x4000000000000001 through the sticky bit, while 0x8000000000000002 gives the same
  // word exactly. At 66 places, a high word ending in 8 shows that nothing is added when only
  // zeros fall away.
  const struct {
    Wide value;
    unsigned shift;
    Wide shifted;
  } cases[] = {
      {{0x8000000000000000, 0}, 64, {0, 0x8000000000000000}},
      {{0x8000000000000000, 1}, 64, {0, 0x8000000000000001}},
      {{0x8000000000000000, 0x8000000000000000}, 65, {0, 0x4000000000000001}},
      {{0x8000000000000001, 0}, 65, {0, 0x4000000000000001}},
      {{0x8000000000000002, 0}, 65, {0, 0x4000000000000001}},
      {{0x8000000000000004, 0}, 66, {0, 0x2000000000000001}},
      {{0x8000000000000008, 0}, 66, {0, 0x2000000000000002}},
      {{0x7FFFFFFFFFFFFFFF, 0}, 127, {0, 1}},
      {{1, 0}, 127, {0, 1}},
      {{0, 1}, 127, {0, 1}},
      {{0x8000000000000000, 0}, 127, {0, 1}},
      {{0, 0}, 100, {0, 0}},
      {{0, 1}, 128, {0, 1}},
  };
  for (const auto& c : cases) {
    const Wide shifted = ShiftRightSticky(c.value, c.shift);
    EXPECT_EQ(shifted.high, c.shifted.high)
        << std::hex << c.value.high << ":" << c.value.low << " >> " << std::dec << c.shift;
    EXPECT_EQ(shifted.low, c.shifted.low)
        << std::hex << c.value.high << ":" << c.value.low << " >> " << std::dec << c.shift;
  }
}

// The x87's constants are made from the bits at compile time, through the
// long double's memory image.
template <std::size_t N>
void ExpectSameBits(const std::array<long double, N>& x87, const SoftExtended (&bits)[N],
                    unsigned step) {
  // The shared N makes tables of different lengths a compile error. The index times the step is
  // the power of ten in the message: entry 3 of the table with step 32 reports 1e96.
  for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(bits[i], BitsOf(x87[i])) << "1e" << i * step;
}

TEST(SoftPowersOfTen, TheX87ConstantsHaveTheseBits) {
  ExpectSameBits(X87Arithmetic::kPowersOfTen, kPowersOfTen, 1);
  ExpectSameBits(X87Arithmetic::kPowersOfTen32, kPowersOfTen32, 32);
  ExpectSameBits(X87Arithmetic::kPowersOfTen512, kPowersOfTen512, 512);
}

// Each reciprocal r made at compile time is the largest with
// (2^64 + r) × significand <= 2^128 - 1.
template <std::size_t N>
void ExpectReciprocals(const std::array<SoftDivisor, N>& divisors,
                       const SoftExtended (&powers)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    // Worked for 10^0, whose significand d is 2^63: r is 2^64 - 1, r × d has upper word 2^63 - 1
    // and lower word 2^63, and adding d to the upper word gives 2^64 - 1. What is left up to 2^128
    // - 1 is 2^63 - 1, less than one more d, so r is the largest.
    const std::uint64_t d = powers[i].significand, r = divisors[i].reciprocal;
    EXPECT_EQ(divisors[i].value, powers[i]);
    // (2^64 + r) × d = 2^64 × (d + high) + low, with its word above 2^128 as `over`.
    const Wide product = MultiplyWide(r, d);
    // The 2^64 × d part adds d to the upper word alone. The sum wraps exactly when the total
    // reaches 2^128, and a wrapped sum is smaller than d.
    const std::uint64_t middle = d + product.high;
    const bool over = middle < d;
    EXPECT_FALSE(over) << i;
    // One more d would pass 2^128 - 1: the rest up to it, ~middle:~low, is below d.
    EXPECT_TRUE(~middle == 0 && ~product.low < d) << i;
  }
}

TEST(SoftPowersOfTen, DivisorsCarryTheirReciprocals) {
  ExpectReciprocals(kPowerOfTenDivisors, kPowersOfTen);
  ExpectReciprocals(kPowerOfTenDivisors32, kPowersOfTen32);
  ExpectReciprocals(kPowerOfTenDivisors512, kPowersOfTen512);
}

// The checks that hold the tables to their shape at compile time tell a
// misplaced power from the right one.
TEST(SoftPowersOfTen, TheShapeChecksFindAMisplacedPower) {
  const SoftExtended* low = kPowersOfTen;
  const SoftExtended* middle = kPowersOfTen32;
  const SoftExtended* high = kPowersOfTen512;
  // StepsEvenly accepts this table and the one by 10^32 alike, so it doesn't settle how large the
  // step is. It does refuse a gap, a repeated last entry and a table that doesn't start at 10^0.
  const SoftExtended even[] = {low[0], low[1], low[2], low[3]};
  const SoftExtended gap[] = {low[0], low[1], low[3], low[4]};
  const SoftExtended fromTen[] = {low[1], low[2], low[3], low[4]};
  const SoftExtended byThirtyTwo[] = {middle[0], middle[1], middle[2], middle[3]};
  const SoftExtended lastWrong[] = {middle[0], middle[1], middle[2], middle[2]};
  struct Case {
    const char* what;
    bool holds, expected;
  };
  // The products tie the tables together where one ends and the next goes on: 10^31 × 10 must
  // reach 10^32, and 10^480 × 10^32 must reach 10^512. Each true row has a near miss beside it,
  // one entry off, so a check that accepted everything would fail here.
  const Case cases[] = {
      {"10^0 to 10^3", shape::StepsEvenly(even), true},
      {"10^0, 10^1, 10^3, 10^4", shape::StepsEvenly(gap), false},
      {"10^1 to 10^4", shape::StepsEvenly(fromTen), false},
      {"10^0 to 10^96 by 10^32", shape::StepsEvenly(byThirtyTwo), true},
      {"10^0, 10^32, 10^64, 10^64", shape::StepsEvenly(lastWrong), false},
      {"10^32 = 10^31 × 10", shape::CanBeProduct(middle[1], low[31], low[1]), true},
      {"10^32 = 10^30 × 10", shape::CanBeProduct(middle[1], low[30], low[1]), false},
      {"10^31 = 10^31 × 10", shape::CanBeProduct(low[31], low[31], low[1]), false},
      {"10^512 = 10^480 × 10^32", shape::CanBeProduct(high[1], middle[15], middle[1]), true},
      {"10^512 = 10^448 × 10^32", shape::CanBeProduct(high[1], middle[14], middle[1]), false},
      {"10^4608 = 10^4096 × 10^512", shape::CanBeProduct(high[9], high[8], high[1]), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.holds, c.expected) << c.what;
}

}  // namespace
}  // namespace coordentry::soft

#endif
