// Each unit test runs as a fresh process would, on the scripted operating
// system: its state, its input and its faults.
#pragma once

#include <optional>
#include <string>

#include "dialogue/dialogue.h"
#include "fault/raise.h"
#include "fresh_process.h"

namespace coordentry::test_support {

// Input delivered as one read each.
inline void Feed(platform::Script& script, std::initializer_list<std::string> chunks) {
  for (const std::string& chunk : chunks) script.reads.push_back({chunk, 0});
}

// Runs `body`, returning the fault that left it, if any.
template <class Body>
std::optional<CaughtFault> Trapped(Body body) {
  CaughtFault caught;
  bool completed = RunTrapped(body, caught);
  if (completed) return std::nullopt;
  return caught;
}

inline std::optional<CaughtFault> RunDialogueTrapped() {
  return Trapped([] { RunDialogue(); });
}

}  // namespace coordentry::test_support

#include <gtest/gtest.h>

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
