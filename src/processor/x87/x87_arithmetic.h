// Processor: the x87, x86 only and no operating system: the reals are read in
// its 80-bit extended format, and its traps make the floating-point faults.
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "processor/soft/powers_of_ten.h"
#include "processor/soft/soft_extended.h"

namespace coordentry {

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the x87 arithmetic reads the reals in its extended format");

// Round to nearest with a 64-bit significand; invalid operation, division by
// zero and overflow trap, denormal operand, underflow and inexact do not.
inline constexpr unsigned short kX87ControlWord = 0x1332;

// The x87 control word and, where SSE arithmetic exists, MXCSR.
struct FloatingPointControl {
  unsigned short x87;
  unsigned sse;
};

namespace x87 {

// A long double as it lies in memory: the significand's 8 bytes and the sign
// and exponent's 2, little-endian, then the padding the ABI gives it.
struct Image {
  unsigned char bytes[sizeof(long double)];
};

constexpr long double FromBits(soft::SoftExtended bits) {
  Image image{};
  for (int i = 0; i < 8; ++i) {
    image.bytes[i] = static_cast<unsigned char>(bits.significand >> (8 * i));
  }
  image.bytes[8] = static_cast<unsigned char>(bits.signExponent);
  image.bytes[9] = static_cast<unsigned char>(bits.signExponent >> 8);
  return std::bit_cast<long double>(image);
}

template <std::size_t N>
constexpr std::array<long double, N> FromBits(const soft::SoftExtended (&bits)[N]) {
  std::array<long double, N> values{};
  for (std::size_t i = 0; i < N; ++i) values[i] = FromBits(bits[i]);
  return values;
}

}  // namespace x87

// The conversion's steps as x87 instructions, each rounded by the processor.
// A product beyond the range traps at the multiplication (or at the next
// wait, which SurfacePendingTrap makes come at once).
struct X87Arithmetic {
  using Value = long double;
  using Constant = long double;

  // Exact for every n: the significand has 64 bits.
  static Value FromInteger(std::uint64_t n) { return static_cast<Value>(n); }
  // Two roundings: the product, then the sum.
  static Value MultiplyAddDigit(Value v, unsigned digit) {
    v = v * 10.0L;
    return v + static_cast<Value>(digit);
  }
  static Value TimesTen(Value v) { return v * 10.0L; }
  static Value Multiply(Value v, Value factor) { return v * factor; }
  static Value Divide(Value v, Value divisor) { return v / divisor; }
  // digits / kPowersOfTen[places], places 0 to 31: one
  // division (by 10^0 it is exact and changes nothing).
  static Value Quotient(std::uint64_t digits, unsigned places) {
    return FromInteger(digits) / kPowersOfTen[places];
  }
  // A multiplication by -1 is exact, infinity and zero included: the sign is
  // put on without a branch.
  static Value ApplySign(Value v, bool negative) { return v * kSigns[negative]; }
  static Value Zero() { return 0.0L; }
  static Value Infinity() { return HUGE_VALL; }
  static void SurfacePendingTrap(Value& v) { asm volatile("fwait" : "+t"(v)); }

  static constexpr std::array kPowersOfTen = x87::FromBits(soft::kPowersOfTen);
  static constexpr std::array kPowersOfTen32 = x87::FromBits(soft::kPowersOfTen32);
  static constexpr std::array kPowersOfTen512 = x87::FromBits(soft::kPowersOfTen512);

 private:
  static constexpr Value kSigns[2] = {1.0L, -1.0L};
};

// Rounds `value` to a double and stores it into `field`. A finite value that
// rounds beyond the double range traps here, at the store, not at some later
// floating-point instruction: the wait is part of the same instruction block.
inline void StoreReal(double& field, long double value) {
  asm volatile("fstl %0\n\tfwait" : "=m"(field) : "t"(value));
}

inline bool IsZero(long double value) { return value == 0.0L; }
inline bool IsNegative(long double value) { return std::signbit(value); }

// The 10 bytes of the format; the padding is no part of the value.
inline soft::SoftExtended BitsOf(long double value) {
  soft::SoftExtended bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return bits;
}

}  // namespace coordentry
