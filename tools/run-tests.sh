#!/usr/bin/env bash
# Builds and runs every test: the unit and end-to-end suites on the Release
# build and its Debian package checked and run, the program configured where
# GoogleTest is missing, the same suites on a build with the software extended
# arithmetic in place of the x87's and under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the extra checks (reference oracle, short
# fuzz runs), the 32-bit x86 and 64-bit ARM Linux builds and their packages,
# the Windows build and its zip under wine, and the layout of the C++ files.
# Each build is a preset of CMakePresets.json. Installs what a fresh machine
# lacks with apt-get.
source "$(dirname "$0")/common.sh"

need_packages cmake make g++ libgtest-dev dpkg-dev file lintian

stage() { printf '\n==== %s\n' "$*"; }

# A Linux build: its suites, then its Debian package made, checked, unpacked
# and run. The arguments after the preset run its programs (an emulator for
# another processor's build).
linux_build() {
  local preset=$1
  shift
  cmake --workflow --preset "$preset"
  tools/run-package-checks.sh "$preset" "$@"
}

stage "Release build: unit and end-to-end tests, the Debian package"
linux_build release

stage "The program configured where GoogleTest is missing"
configured=$(cmake --preset program)
grep -F "GoogleTest not found" <<<"$configured"
cmake --build --preset program
tools/check-example-run.sh build-program/coordentry

stage "Software extended arithmetic build: the same tests"
cmake --workflow --preset soft

stage "AddressSanitizer and UndefinedBehaviorSanitizer build: the same tests"
cmake --workflow --preset sanitize

stage "Reference oracle and fuzzing"
tools/run-extra-checks.sh

stage "32-bit x86 and 64-bit ARM Linux builds and their packages"
tools/run-port-tests.sh

stage "32-bit Windows build and its zip under wine"
tools/run-windows-tests.sh

stage "The layout of every C++ file (.clang-format)"
tools/check-format.sh

stage "All tests passed"
