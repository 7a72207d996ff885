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
  need_root "the i386 architecture"
  dpkg --add-architecture i386
fi

needed=$(missing g++-mingw-w64-i686 cmake make wine wine32:i386)
if [ -n "$needed" ]; then
  need_root $needed
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $needed >/dev/null
fi

# The toolchain file names the -posix compilers.
command -v i686-w64-mingw32-g++-posix >/dev/null
command -v wine >/dev/null
