#include "console/io_status.h"

namespace coordentry {

constinit thread_local std::int32_t IoStatus = 0;

}  // namespace coordentry
