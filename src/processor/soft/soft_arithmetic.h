// Portable: the software extended arithmetic as the conversion and the store
// use it, on any processor. Its overflows are no trap: it hands them to the
// sink the program puts in place at start-up.
#pragma once

#include <cstdint>

#include "processor/soft/powers_of_ten.h"
#include "processor/soft/short_steps.h"
#include "processor/soft/soft_extended.h"

namespace coordentry {

// Receives the address of the step that overflowed: a multiplication of the
// scaling, or the store of a value beyond the double range. The program's
// sink raises the fault and does not return; a sink that returns lets the
// computation go on with infinity, as the x87 does with overflow masked.
using OverflowSink = void (*)(std::uintptr_t address);

// Puts `sink` in place (none: overflows go on unreported) and gives back the
// one it replaces.
OverflowSink SetOverflowSink(OverflowSink sink);

// Hands an overflow to the sink with the return point of this call as its
// address: the step that made it.
[[gnu::noinline, gnu::cold]] void SignalOverflow();

// The constants are divisors: each power of ten with its reciprocal, which
// turns a division by it into multiplications.
struct SoftArithmetic {
  using Value = soft::SoftExtended;
  using Constant = soft::SoftDivisor;

  static Value FromInteger(std::uint64_t n) { return soft::FromInteger(n); }
  static Value MultiplyAddDigit(Value v, unsigned digit) {
    return soft::MultiplyAddDigit(v, digit);
  }
  // v × 10 for v below 10^64: a digit step past those that add.
  static Value TimesTen(Value v) { return soft::TimesTen(v); }
  static Value Multiply(Value v, const Constant& factor) {
    bool overflow;
    const Value product = soft::Multiply(v, factor.value, overflow);
    if (overflow) [[unlikely]] {
      SignalOverflow();
    }
    return product;
  }
  static Value Divide(Value v, const Constant& divisor) { return soft::Divide(v, divisor); }
  // digits / kPowersOfTen[places], places 0 to 31: the one step of a short
  // token, by a multiplication.
  static Value Quotient(std::uint64_t digits, unsigned places) {
    return soft::IntegerQuotient(digits, places);
  }
  static Value ApplySign(Value v, bool negative) { return soft::ApplySign(v, negative); }
  static Value Zero() { return soft::Zero(); }
  static Value Infinity() { return soft::Infinity(); }
  static void SurfacePendingTrap(Value&) {}  // an overflow is signalled where it arises

  static constexpr const auto& kPowersOfTen = soft::kPowerOfTenDivisors;
  static constexpr const auto& kPowersOfTen32 = soft::kPowerOfTenDivisors32;
  static constexpr const auto& kPowersOfTen512 = soft::kPowerOfTenDivisors512;
};

// Rounds `value` to a double and stores it into `field`. A finite value that
// rounds beyond the double range is signalled with the return point of this
// call as its address, the store in its caller; out of line, so that every
// store has a return point of its own.
[[gnu::noinline]] void StoreReal(double& field, soft::SoftExtended value);

// IsZero and IsNegative of a value are soft::IsZero and soft::IsNegative.
inline soft::SoftExtended BitsOf(soft::SoftExtended value) { return value; }
inline soft::SoftExtended BitsOf(const soft::SoftDivisor& constant) { return constant.value; }

}  // namespace coordentry
