// Portable: start-up and the top-level fault handler.
#include "fault/top_level.h"

#include "fault/raise.h"
#include "fault/report.h"
#include "platform/platform.h"
#include "processor/extended_real.h"

namespace coordentry {
namespace {

// Runs `body`, which ends the process, on the report stack; returns the fault
// that ended it instead.
CaughtFault OnReportStack(FunctionRef<void()> body) {
  CaughtFault caught;
  platform::Active().RunOnReportStack([&] { RunTrapped(body, caught); });
  return caught;
}

}  // namespace

void StartUp() {
  SetFloatingPointEnvironment();
  platform::Active().InstallFaultTraps(DeliverProcessorFault);
  SetOverflowSink(DeliverFloatingPointOverflow);
}

void RunUnderTopLevelFaultHandler(void (*dialogue)()) {
  CaughtFault caught;
  if (RunTrapped(dialogue, caught) && RunTrapped([] { DrainAtTheNormalEnd(); }, caught)) {
    EndProcess(0);
  }
  // ReportFault ends the process. The fault its own I/O check raises takes
  // the place of the one it reports, once; any other fault while reporting
  // ends the process at once, and so does a fault while ending it.
  const auto report = [&caught] { ReportFault(*caught.fault, caught.address); };
  caught = OnReportStack(report);
  if (ReportCheckWasUnderWay()) caught = OnReportStack(report);
  OnReportStack([] { AbandonReport(); });
  platform::Active().ExitProcess(1);
  __builtin_unreachable();
}

}  // namespace coordentry
