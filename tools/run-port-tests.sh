#!/usr/bin/env bash
# The program for 32-bit x86 Linux (the i686 preset, run directly on an
# x86-64 kernel) and for the other processors Debian ships (64-bit ARM,
# 64-bit RISC-V, IBM Z, 32-bit ARM and 64-bit POWER, run under qemu's
# user-mode emulation): for each, its unit tests on its processor, the
# end-to-end suite and the processor-fault test of the host build against it,
# and its Debian package checked and run. Needs the host build in build/
# (tools/run-tests.sh makes it first); installs the cross compilers and qemu
# where missing.
source "$(dirname "$0")/common.sh"

# libgtest-dev holds the GoogleTest sources that the cross builds compile.
need_packages cmake make libgtest-dev qemu-user g++-i686-linux-gnu g++-aarch64-linux-gnu \
  g++-riscv64-linux-gnu g++-s390x-linux-gnu g++-arm-linux-gnueabihf g++-powerpc64le-linux-gnu

# port PROCESSOR DEBIAN_ARCHITECTURE [LAUNCHER...]: the build of the preset
# PROCESSOR, its programs started through LAUNCHER.
port() {
  local processor=$1 architecture=$2 started=$SECONDS
  shift 2
  printf '\n== %s\n' "$processor"
  cmake --workflow --preset "$processor"
  COORDENTRY_TARGET="linux-$processor" \
    COORDENTRY_PROGRAM="$* $PWD/build-$processor/coordentry" build/tests/e2e/e2e_tests
  COORDENTRY_TARGET="linux-$processor" \
    COORDENTRY_FAULT_PROGRAM="$* $PWD/build-$processor/tests/faults/provoke_fault" \
    build/tests/faults/processor_faults_test
  DEB_ARCHITECTURE=$architecture tools/run-package-checks.sh "$processor" "$@"
  printf '== %s: %d s\n' "$processor" $((SECONDS - started))
}

port i686 i386
port aarch64 arm64 qemu-aarch64
port riscv64 riscv64 qemu-riscv64
port s390x s390x qemu-s390x
port armhf armhf qemu-arm
port ppc64el ppc64el qemu-ppc64le
