# The targets of this folder (cmake/processor-manifests.cmake says the fields).
# The runtime's divide helper raises SIGFPE for an integer division by zero;
# the compiler's trap is udf.
set(armAddressSpaceNote "qemu-arm reserves the whole 32-bit address space: it cannot start "
  "under a limit, and without one the table fits")
string(CONCAT armAddressSpaceNote ${armAddressSpaceNote})
coordentry_target(linux-armhf
  PROCESSORS armv7l armv8l armv7 armhf
  TRAP_SIGNAL SIGILL
  UNTRAPPED double-divide extended-divide extended-invalid
  ADDRESS_SPACE_NOTE "${armAddressSpaceNote}")
# Soft-float: the software arithmetic alone, and no floating-point trap.
coordentry_target(linux-armel
  PROCESSORS armv5tel armv5te armel
  TRAP_SIGNAL SIGILL
  UNTRAPPED double-divide extended-divide extended-invalid
  ADDRESS_SPACE_NOTE "${armAddressSpaceNote}")
