#include "fault/top_level.h"

#include "console/io_status.h"
#include "fault/raise.h"
#include "fault/report.h"
#include "platform/platform.h"
#include "processor/extended_real.h"

namespace coordentry {
namespace {

struct DialogueCall {
  void (*run)();
};

void RunDialogueBody(void* call) { static_cast<DialogueCall*>(call)->run(); }

void ReportBody(void* caught) {
  const CaughtFault& fault = *static_cast<const CaughtFault*>(caught);
  ReportFault(*fault.fault, fault.address);
}

void AbandonBody(void*) { AbandonReport(); }

void NormalEndBody(void*) { DrainAtTheNormalEnd(); }

struct Attempt {
  void (*body)(void*);
  void* context;
  CaughtFault caught;
};

void RunAttempt(void* attempt) {
  Attempt& run = *static_cast<Attempt*>(attempt);
  RunTrapped(run.body, run.context, run.caught);
}

// Runs `body`, which ends the process, on the report stack; returns the fault
// that ended it instead.
CaughtFault OnReportStack(void (*body)(void*), void* context) {
  Attempt attempt{body, context, {}};
  platform::Active().RunOnReportStack(RunAttempt, &attempt);
  return attempt.caught;
}

}  // namespace

void StartUp() {
  SetFloatingPointEnvironment();
  // Where thread-local storage is emulated (MinGW), the first touch of the
  // status obtains its memory; let that be now, not on a reading, writing or
  // reporting path.
  IoStatus = 0;
  platform::Active().InstallFaultTraps(DeliverProcessorFault);
  SetOverflowSink(DeliverFloatingPointOverflow);
}

void RunUnderTopLevelFaultHandler(void (*dialogue)(), void (*checkIo)()) {
  UseIoCheck(checkIo);
  CaughtFault caught;
  DialogueCall call{dialogue};
  if (RunTrapped(RunDialogueBody, &call, caught) && RunTrapped(NormalEndBody, nullptr, caught)) {
    EndProcess(0);
  }
  // ReportFault ends the process. The fault its own I/O check raises takes
  // the place of the one it reports, once; any other fault while reporting
  // ends the process at once, and so does a fault while ending it.
  caught = OnReportStack(ReportBody, &caught);
  if (ReportCheckWasUnderWay()) caught = OnReportStack(ReportBody, &caught);
  OnReportStack(AbandonBody, nullptr);
  platform::Active().ExitProcess(1);
  __builtin_unreachable();
}

}  // namespace coordentry
