# Cross-compiles the program for 32-bit ARM Linux with the hardware
# floating-point calling convention (Debian's armhf: ARMv7, Thumb-2 code)
# with Debian's cross compiler (package g++-arm-linux-gnueabihf). Elsewhere
# the static program and the unit tests run under qemu's user-mode emulation.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(COORDENTRY_CROSS_TRIPLE arm-linux-gnueabihf)
set(COORDENTRY_DEB_ARCHITECTURE armhf)
set(COORDENTRY_EMULATOR qemu-arm)
set(COORDENTRY_EMULATOR_PACKAGE qemu-user)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
