// Portable: the software arithmetic's overflows and its store into a double;
// no processor, no system.
#include "processor/soft/soft_arithmetic.h"

#include <cstring>

namespace coordentry {
namespace {

OverflowSink gOverflowSink = nullptr;

void Signal(const void* address) {
  if (gOverflowSink != nullptr) gOverflowSink(reinterpret_cast<std::uintptr_t>(address));
}

}  // namespace

OverflowSink SetOverflowSink(OverflowSink sink) {
  const OverflowSink replaced = gOverflowSink;
  gOverflowSink = sink;
  return replaced;
}

void SignalOverflow() { Signal(__builtin_return_address(0)); }

void StoreReal(double& field, soft::SoftExtended value) {
  bool overflow;
  const std::uint64_t bits = soft::NarrowToDouble(value, overflow);
  if (overflow) [[unlikely]] {
    Signal(__builtin_return_address(0));
  }
  std::memcpy(&field, &bits, sizeof field);
}

}  // namespace coordentry
