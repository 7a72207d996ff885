# Cross-compiles the program for 64-bit ARM Linux with Debian's cross
# compiler (package g++-aarch64-linux-gnu). Elsewhere the static program and
# the unit tests run under qemu's user-mode emulation.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(COORDENTRY_CROSS_TRIPLE aarch64-linux-gnu)
set(COORDENTRY_DEB_ARCHITECTURE arm64)
set(COORDENTRY_EMULATOR qemu-aarch64)
set(COORDENTRY_EMULATOR_PACKAGE qemu-user)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
