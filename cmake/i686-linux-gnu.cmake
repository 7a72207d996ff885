# Cross-compiles the program for 32-bit x86 Linux with Debian's cross
# compiler (package g++-i686-linux-gnu). The static program runs directly on
# an x86-64 kernel.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(COORDENTRY_CROSS_TRIPLE i686-linux-gnu)
set(COORDENTRY_DEB_ARCHITECTURE i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
