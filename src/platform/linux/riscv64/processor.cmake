# The targets of this folder (cmake/processor-manifests.cmake says the fields).
# Neither an integer division by zero nor a floating-point fault traps.
coordentry_target(linux-riscv64
  PROCESSORS riscv64
  TRAP_SIGNAL SIGTRAP  # ebreak
  UNTRAPPED integer-divide double-divide extended-divide extended-invalid
  STACK_LIMIT_NOTE "${COORDENTRY_QEMU_STACK_NOTE}")
