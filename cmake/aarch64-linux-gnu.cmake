# Cross-compiles the program for 64-bit ARM Linux with Debian's cross
# compiler (package g++-aarch64-linux-gnu). Elsewhere the static program and
# the unit tests run under qemu's user-mode emulation (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(COORDENTRY_CROSS_TRIPLE aarch64-linux-gnu)
set(COORDENTRY_DEB_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
endif()
