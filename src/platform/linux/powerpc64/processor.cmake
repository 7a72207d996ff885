# The targets of this folder (cmake/processor-manifests.cmake says the fields).
# Neither an integer division by zero nor a floating-point fault traps.
coordentry_target(linux-ppc64el
  PROCESSORS ppc64le
  TRAP_SIGNAL SIGTRAP  # trap
  UNTRAPPED integer-divide double-divide extended-divide extended-invalid
  STACK_LIMIT_NOTE "${COORDENTRY_QEMU_STACK_NOTE}")
coordentry_processor_tests(unit/powerpc64_signal_context_test.cpp)
