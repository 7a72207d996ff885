# Cross-compiles the program for 32-bit ARM Linux with the soft-float
# calling convention (Debian's armel: ARMv5TE, ARM code, no floating-point
# unit) with Debian's cross compiler (package g++-arm-linux-gnueabi).
# Elsewhere the static program and the unit tests run under qemu's user-mode
# emulation.
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(COORDENTRY_CROSS_TRIPLE arm-linux-gnueabi)
set(COORDENTRY_DEB_ARCHITECTURE armel)
set(COORDENTRY_EMULATOR qemu-arm)
set(COORDENTRY_EMULATOR_PACKAGE qemu-user)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
