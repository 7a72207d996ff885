// A unit test's floating-point environment as the program's run sets it.
#pragma once

#include <gtest/gtest.h>

#include "fault/raise.h"
#include "platform/platform.h"
#include "processor/extended_real.h"

namespace coordentry::test_support {

// The run's floating-point environment with the processor's faults trapped
// and the software arithmetic's overflows delivered as faults, for the length
// of one test; gtest itself runs with the default ones.
class FloatingPointTraps : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentFloatingPointControl();
    platform::Native().InstallFaultTraps(DeliverProcessorFault);
    savedSink_ = SetOverflowSink(DeliverFloatingPointOverflow);
    SetFloatingPointEnvironment();
  }
  void TearDown() override {
    ResetFloatingPointState(saved_);
    SetOverflowSink(savedSink_);
    platform::Native().RemoveFaultTraps();
  }

 private:
  FloatingPointControl saved_{};
  OverflowSink savedSink_ = nullptr;
};

}  // namespace coordentry::test_support
