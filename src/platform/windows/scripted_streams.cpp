// The scripted backend's stream that is not ready, as Windows meets it: its
// standard streams block, so a call waits inside the system. Windows code.
#include "platform/scripted_streams.h"

#include "platform/scripted.h"

namespace coordentry::platform {

bool WaitedUntilReady(bool reading, std::int32_t*) {
  TheScript().events.push_back(reading ? "wait in" : "wait out");
  return true;
}

}  // namespace coordentry::platform
