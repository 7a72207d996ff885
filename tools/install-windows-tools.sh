#!/usr/bin/env bash
# Installs what building and testing the Windows program needs on Debian
# bookworm: the 32-bit MinGW-w64 cross compiler, CMake and make, the
# GoogleTest sources that the unit tests are built with, wine with its 32-bit
# half, and Python, which reads the program's version resource.
# Packages already present are skipped; installing the others needs root.
source "$(dirname "$0")/common.sh"

# wine32 is an i386 package.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  if ((EUID != 0)); then
    echo "install-windows-tools.sh: run as root to add the i386 architecture" >&2
    exit 1
  fi
  dpkg --add-architecture i386
fi
need_packages g++-mingw-w64-i686 cmake make libgtest-dev wine wine32:i386 python3

# The toolchain file names the -posix compilers.
command -v i686-w64-mingw32-g++-posix >/dev/null
command -v wine >/dev/null
