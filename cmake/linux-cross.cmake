# What the Linux cross toolchains share. The toolchain file that includes
# this one sets, one `set(NAME value)` a line (tools/run-port-tests.sh reads
# them as written):
#   COORDENTRY_CROSS_TRIPLE       the triple of Debian's cross compiler, whose
#                                 package is g++-<triple>, and of its binutils;
#   COORDENTRY_DEB_ARCHITECTURE   the Debian architecture of its packages;
#   COORDENTRY_EMULATOR           where the processor is not the build
#                                 machine's, what runs its programs (qemu's
#                                 user-mode emulation), and
#   COORDENTRY_EMULATOR_PACKAGE   the package that holds it; both unset for a
#                                 program the build machine runs directly.
# This file adds the sysroot and a static link, so that the program needs no
# loader or libraries of its processor on the machine that runs it.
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
