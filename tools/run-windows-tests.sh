#!/usr/bin/env bash
# Cross-builds the 32-bit Windows program (the win32 preset) and runs its unit
# tests under wine, whose tables hold the x87 arithmetic to the bits of the
# Linux builds, and the end-to-end suite and the processor-fault test against
# it, then checks its zip and runs the coordentry.exe it holds. Needs the host
# build in build/ (tools/run-tests.sh makes it first); installs the cross
# compiler and wine where missing. COORDENTRY_WINE_PREFIX names the wine prefix (by
# default tools/wine-prefix.sh's), for checkouts tested side by side.
source "$(dirname "$0")/common.sh"

tools/install-windows-tools.sh
cmake --workflow --preset win32

WINEPREFIX=$(tools/wine-prefix.sh "${COORDENTRY_WINE_PREFIX:-}")
export WINEPREFIX WINEDEBUG=-all COORDENTRY_TARGET=windows
# The prefix's wine session outlives the runs to keep them quick; it must not
# outlive this script, holding its output open.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

# One process for the whole unit suite: a process of its own for each test
# would start wine some hundred times over.
wine "$PWD/build-win32/tests/unit_tests.exe" --gtest_brief=1
COORDENTRY_PROGRAM="wine $PWD/build-win32/coordentry.exe" build/tests/e2e/e2e_tests
COORDENTRY_FAULT_PROGRAM="wine $PWD/build-win32/tests/faults/provoke_fault.exe" \
  build/tests/faults/processor_faults_test
tools/run-package-checks.sh win32 wine
