// The floating-point environment of the processor the program is built for.
#include "processor/extended_real.h"

#if defined(COORDENTRY_X87)
#include "processor/x87/floating_point.inc"
#else
#include "processor/portable/floating_point.inc"
#endif
