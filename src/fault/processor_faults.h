// Portable: faults made from the exceptions that the processor detects.
#pragma once

#include "fault/fault_kinds.h"
#include "platform/platform.h"

namespace coordentry {

// The fault of the kind, with the message, that the exception's code calls for.
Exception& MakeProcessorFault(const platform::ProcessorException& record);

}  // namespace coordentry
