#!/usr/bin/env bash
# Cross-builds the 32-bit Windows program and runs the end-to-end suite and
# the processor-fault test against it under wine. Needs the host build in
# build/ (tools/run-tests.sh makes it first); installs the cross compiler and
# wine where missing.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-windows-tools.sh

cmake -S . -B build-win32 -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCOORDENTRY_TESTS=OFF -DCOORDENTRY_FAULT_PROGRAM=ON >/dev/null
cmake --build build-win32 --parallel "$(nproc)"

WINEPREFIX=$(tools/wine-prefix.sh)
export WINEPREFIX WINEDEBUG=-all COORDENTRY_TARGET=windows
# The prefix's wine session outlives the runs to keep them quick; it must not
# outlive this script, holding its output open.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

COORDENTRY_PROGRAM="wine $PWD/build-win32/coordentry.exe" build/tests/e2e/e2e_tests
COORDENTRY_FAULT_PROGRAM="wine $PWD/build-win32/tests/faults/provoke_fault.exe" \
  build/tests/faults/processor_faults_test
