// Portable: every layer's globals put back as a new process has them.
#include "dialogue/process_state.h"

#include "console/input.h"
#include "console/io_status.h"
#include "console/output.h"
#include "dialogue/records.h"
#include "fault/fault_store.h"

namespace coordentry {

void ResetProcessState() {
  ResetInputStream();
  ResetOutputStream();
  IoStatus = 0;
  ResetRecords();
  ResetFaultStore();
}

}  // namespace coordentry
