// The fault kinds' messages. Portable.
#include "fault/fault_kinds.h"

#include "platform/copy_text.h"

namespace coordentry {

Exception::Exception(const char* message) {
  platform::CopyText(message_, sizeof message_, message);
}

}  // namespace coordentry
