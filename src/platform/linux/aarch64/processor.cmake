# The targets of this folder (cmake/processor-manifests.cmake says the fields).
# Neither an integer division by zero nor a floating-point fault traps.
coordentry_target(linux-aarch64
  PROCESSORS aarch64 arm64
  TRAP_SIGNAL SIGTRAP  # brk
  UNTRAPPED integer-divide double-divide extended-divide extended-invalid)
coordentry_processor_tests(unit/aarch64_signal_context_test.cpp)
