#!/bin/sh
# Installs what building and testing the Windows program needs on Debian
# bookworm: the 32-bit MinGW-w64 cross compiler, CMake and make, and wine
# with its 32-bit half. Run as root; packages already present are skipped.
set -eu

if [ "$(id -u)" -ne 0 ]; then
  echo "install-windows-tools.sh: run as root" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# Prints the packages of the arguments that are not installed yet.
missing() {
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
      *" installed") ;;
      *) echo "$package" ;;
    esac
  done
}

# wine32 is an i386 package.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi

needed=$(missing g++-mingw-w64-i686 cmake make wine wine32:i386)
if [ -n "$needed" ]; then
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $needed >/dev/null
fi

# The toolchain file names the -posix compilers.
command -v i686-w64-mingw32-g++-posix >/dev/null
command -v wine >/dev/null
