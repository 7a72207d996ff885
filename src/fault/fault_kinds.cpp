// Portable: a fault's message, copied when the fault is made.
#include "fault/fault_kinds.h"

#include "base/copy_text.h"

namespace coordentry {

Exception::Exception(const char* message) noexcept { CopyText(message_, sizeof message_, message); }

}  // namespace coordentry
