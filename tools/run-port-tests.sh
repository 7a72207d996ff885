#!/usr/bin/env bash
# Cross-builds the program for 32-bit x86 Linux (build-i686, run directly on
# an x86-64 kernel) and for 64-bit ARM Linux (build-aarch64, run under qemu's
# user-mode emulation), and for each runs its unit tests on its processor, then
# the end-to-end suite and the processor-fault test of the host build against
# it. Needs the host build in build/ (tools/run-tests.sh makes it first);
# installs the cross compilers and qemu where missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# libgtest-dev holds the GoogleTest sources that the cross builds compile.
tools/install-packages.sh cmake make libgtest-dev \
  g++-i686-linux-gnu g++-aarch64-linux-gnu qemu-user

jobs=$(nproc)

# port PROCESSOR [LAUNCHER]: the build of cmake/PROCESSOR-linux-gnu.cmake,
# its programs started through LAUNCHER.
port() {
  local processor=$1 launcher=${2:-}
  local dir=build-$processor
  printf '\n== %s\n' "$processor"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="cmake/$processor-linux-gnu.cmake" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs"
  COORDENTRY_TARGET="linux-$processor" \
    COORDENTRY_PROGRAM="$launcher $PWD/$dir/coordentry" build/tests/e2e/e2e_tests
  COORDENTRY_TARGET="linux-$processor" \
    COORDENTRY_FAULT_PROGRAM="$launcher $PWD/$dir/tests/faults/provoke_fault" \
    build/tests/faults/processor_faults_test
}

port i686
port aarch64 qemu-aarch64
