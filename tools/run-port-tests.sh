#!/usr/bin/env bash
# The program for 32-bit x86 Linux (the i686 preset, run directly on an
# x86-64 kernel) and for 64-bit ARM Linux (the aarch64 preset, run under
# qemu's user-mode emulation): for each, its unit tests on its processor, the
# end-to-end suite and the processor-fault test of the host build against it,
# and its Debian package checked and run. Needs the host build in build/
# (tools/run-tests.sh makes it first); installs the cross compilers and qemu
# where missing.
source "$(dirname "$0")/common.sh"

# libgtest-dev holds the GoogleTest sources that the cross builds compile.
need_packages cmake make libgtest-dev g++-i686-linux-gnu g++-aarch64-linux-gnu qemu-user

# port PROCESSOR DEBIAN_ARCHITECTURE [LAUNCHER...]: the build of the preset
# PROCESSOR, its programs started through LAUNCHER.
port() {
  local processor=$1 architecture=$2
  shift 2
  printf '\n== %s\n' "$processor"
  cmake --workflow --preset "$processor"
  COORDENTRY_TARGET="linux-$processor" \
    COORDENTRY_PROGRAM="$* $PWD/build-$processor/coordentry" build/tests/e2e/e2e_tests
  COORDENTRY_TARGET="linux-$processor" \
    COORDENTRY_FAULT_PROGRAM="$* $PWD/build-$processor/tests/faults/provoke_fault" \
    build/tests/faults/processor_faults_test
  DEB_ARCHITECTURE=$architecture tools/run-package-checks.sh "$processor" "$@"
}

port i686 i386
port aarch64 arm64 qemu-aarch64
