// Portable: the pending I/O status.
#include "console/io_status.h"

namespace coordentry {

std::int32_t IoStatus = 0;

}  // namespace coordentry
