// The whole program on the scripted platform with its standard streams at
// times not ready: the POSIX streams' loops, or Windows' blocking calls, wait.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault/top_level.h"
#include "support/scripted_run.h"

namespace coordentry::platform {
namespace {

// The whole program on the scripted platform, each of its reads and writes
// of the first `notReady` finding its stream not ready first.
struct ScriptedRun {
  int exitCode;
  Script script;
};

ScriptedRun RunWithStreamsNotReady(std::size_t notReady) {
  Script& script = test_support::FreshProcess();
  script.outputClass = DeviceClass::Character;  // a write for each prompt
  test_support::Feed(script, {"0 10 10 0\n", "2\n", "1 1 4 1 1 5\n", "2 2 6 2 2 7\n", "\n"});
  for (std::size_t i = 0; i < notReady; ++i) {
    script.readsNotReady.insert(i);
    script.writesNotReady.insert(i);
  }
  const int exitCode = RunUntilExit([] { RunUnderTopLevelFaultHandler(RunDialogue); });
  return {exitCode, TheScript()};
}

std::size_t CountOf(const std::vector<std::string>& events, const std::string& event) {
  return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
}

// Streams that are at times not ready change nothing of the run: every call
// waits until its stream is, and then goes on as on a blocking one.
TEST(ScriptedStreams, NotReadyStreamsAreWaitedForAndLoseNothing) {
  const ScriptedRun ready = RunWithStreamsNotReady(0);
  ASSERT_EQ(ready.exitCode, 0);
  const ScriptedRun waiting = RunWithStreamsNotReady(100);
  EXPECT_EQ(waiting.exitCode, 0);
  EXPECT_EQ(waiting.script.writes, ready.script.writes);
  EXPECT_EQ(waiting.script.errorText, "");
  const std::size_t reads = CountOf(waiting.script.events, "read");
  EXPECT_EQ(reads, CountOf(ready.script.events, "read"));
  EXPECT_EQ(CountOf(waiting.script.events, "wait in"), reads);
  EXPECT_EQ(CountOf(waiting.script.events, "wait out"), ready.script.writes.size());
  // Each wait comes within its call, before the call's answer.
  const auto firstRead =
      std::find(waiting.script.events.begin(), waiting.script.events.end(), "read");
  ASSERT_NE(firstRead, waiting.script.events.end());
  EXPECT_EQ(*(firstRead + 1), "wait in");
}

}  // namespace
}  // namespace coordentry::platform
