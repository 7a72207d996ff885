# Cross-compiles coordentry.exe for 32-bit Windows with Debian's MinGW-w64
# (package g++-mingw-w64-i686): a statically linked console program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(COORDENTRY_MINGW_TRIPLE i686-w64-mingw32)
# The posix thread variant; the program itself starts no threads.
set(CMAKE_C_COMPILER ${COORDENTRY_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${COORDENTRY_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${COORDENTRY_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${COORDENTRY_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLLs of the compiler's runtime beside the executable, and a console
# program: the fault report goes to standard error, never to a window. The
# process keeps a 2 GiB address space, where the largest triangle table the
# dialogue may ask for (2147483616 bytes) can never be had.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ -mconsole -Wl,--disable-large-address-aware")
