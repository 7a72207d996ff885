# The targets of this folder (cmake/processor-manifests.cmake says the fields).
# The compiler's trap on a condition is a compare-and-trap, SIGFPE; the
# floating-point traps stay masked.
coordentry_target(linux-s390x
  PROCESSORS s390x
  TRAP_SIGNAL SIGFPE
  UNTRAPPED double-divide extended-divide extended-invalid
  STACK_LIMIT_NOTE "${COORDENTRY_QEMU_STACK_NOTE}")
