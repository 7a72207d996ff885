# Cross-compiles the program for 64-bit IBM Z Linux, a big-endian processor,
# with Debian's cross compiler (package g++-s390x-linux-gnu). Elsewhere the
# static program and the unit tests run under qemu's user-mode emulation.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(COORDENTRY_CROSS_TRIPLE s390x-linux-gnu)
set(COORDENTRY_DEB_ARCHITECTURE s390x)
set(COORDENTRY_EMULATOR qemu-s390x)
set(COORDENTRY_EMULATOR_PACKAGE qemu-user)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
