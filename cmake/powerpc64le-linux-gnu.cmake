# Cross-compiles the program for 64-bit little-endian POWER Linux with
# Debian's cross compiler (package g++-powerpc64le-linux-gnu). Elsewhere the
# static program and the unit tests run under qemu's user-mode emulation.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(COORDENTRY_CROSS_TRIPLE powerpc64le-linux-gnu)
set(COORDENTRY_DEB_ARCHITECTURE ppc64el)
set(COORDENTRY_EMULATOR qemu-ppc64le)
set(COORDENTRY_EMULATOR_PACKAGE qemu-user)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
