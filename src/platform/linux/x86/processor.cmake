# The targets of this folder (cmake/processor-manifests.cmake says the fields).
coordentry_target(linux
  PROCESSORS x86_64 AMD64 amd64
  TRAP_SIGNAL SIGILL  # ud2
  X87)
# The 32-bit build on an x86-64 kernel, which shows its system calls by the
# numbers of the i386 table.
coordentry_target(linux-i686
  PROCESSORS i686 i586 i486 i386 x86
  TRAP_SIGNAL SIGILL
  X87
  READ_SYSTEM_CALL 3)
coordentry_processor_tests(unit/x86_fault_translation_test.cpp)
