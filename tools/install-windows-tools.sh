#!/bin/sh
# Installs what building and testing the Windows program needs on Debian
# bookworm: the 32-bit MinGW-w64 cross compiler, CMake and make, and wine
# with its 32-bit half. Packages already present are skipped; installing the
# others needs root.
set -eu

export DEBIAN_FRONTEND=noninteractive

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-windows-tools.sh: run as root to install $*" >&2
    exit 1
  fi
}

# wine32 is an i386 package.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_root "the i386 architecture"
  dpkg --add-architecture i386
fi

"$(dirname "$0")/install-packages.sh" g++-mingw-w64-i686 cmake make wine wine32:i386

# The toolchain file names the -posix compilers.
command -v i686-w64-mingw32-g++-posix >/dev/null
command -v wine >/dev/null
