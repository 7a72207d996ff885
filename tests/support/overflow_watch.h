// Overflow as either arithmetic reports it where nothing traps: the x87
// (with overflow masked) sets its status flag, the software arithmetic calls
// its sink, which here only notes the call and lets the computation go on
// with infinity. Whichever arithmetic ran, one of the two tells.
#pragma once

#include <cfenv>
#include <cstdint>

#include "processor/extended_real.h"

namespace coordentry::test_support {

class OverflowWatch {
 public:
  OverflowWatch() : replaced_(SetOverflowSink(Note)) { Clear(); }
  ~OverflowWatch() { SetOverflowSink(replaced_); }
  OverflowWatch(const OverflowWatch&) = delete;
  OverflowWatch& operator=(const OverflowWatch&) = delete;

  void Clear() {
    std::feclearexcept(FE_ALL_EXCEPT);
    noted_ = false;
  }
  bool Overflowed() const { return std::fetestexcept(FE_OVERFLOW) != 0 || noted_; }

 private:
  static void Note(std::uintptr_t) { noted_ = true; }
  static inline bool noted_ = false;
  OverflowSink replaced_;
};

}  // namespace coordentry::test_support
