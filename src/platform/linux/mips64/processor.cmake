# The targets of this folder (cmake/processor-manifests.cmake says the fields).
# An integer division by zero traps at the compiler's check (teq with code 7);
# the floating-point traps stay masked. The compiler's trap is a trap
# instruction, SIGTRAP.
coordentry_target(linux-mips64el
  PROCESSORS mips64 mips64el
  TRAP_SIGNAL SIGTRAP
  UNTRAPPED double-divide extended-divide extended-invalid
  STACK_LIMIT_NOTE "${COORDENTRY_QEMU_STACK_NOTE}"
  # qemu delivers the divide check's trap as SIGTRAP, the kernel as SIGFPE.
  EMULATOR_DIVIDE_SIGNAL SIGTRAP)
coordentry_processor_tests(unit/mips64_signal_context_test.cpp)
