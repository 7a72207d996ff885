# Cross-compiles the program for 64-bit little-endian MIPS Linux (Debian's
# mips64el: MIPS64 release 2, the n64 ABI) with Debian's cross compiler
# (package g++-mips64el-linux-gnuabi64). Elsewhere the static program and
# the unit tests run under qemu's user-mode emulation.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(COORDENTRY_CROSS_TRIPLE mips64el-linux-gnuabi64)
set(COORDENTRY_DEB_ARCHITECTURE mips64el)
set(COORDENTRY_EMULATOR qemu-mips64el)
set(COORDENTRY_EMULATOR_PACKAGE qemu-user)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
