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
  if (RunTrapped(RunDialogueBody, &call, caught)) EndProcess(0);
  // ReportFault ends the process, unless a fault raised while it reports
  // takes the place of the one it was reporting.
  for (;;) {
    CaughtFault reporting = caught;
    RunTrapped(ReportBody, &reporting, caught);
  }
}

}  // namespace coordentry
