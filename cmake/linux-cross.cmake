# What the Linux cross toolchains share: Debian's cross compiler for
# COORDENTRY_CROSS_TRIPLE and the Debian architecture of its packages,
# COORDENTRY_DEB_ARCHITECTURE (both set by the toolchain file that includes
# this one),
# its sysroot, and a static link, so that the program needs no loader or
# libraries of its processor on the machine that runs it. On a machine of
# another processor the programs run under COORDENTRY_EMULATOR (qemu's
# user-mode emulation, package qemu-user), where the toolchain file names one.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${COORDENTRY_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${COORDENTRY_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${COORDENTRY_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(COORDENTRY_EMULATOR AND NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL CMAKE_SYSTEM_PROCESSOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${COORDENTRY_EMULATOR})
endif()
