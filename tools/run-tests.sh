#!/usr/bin/env bash
# Builds and runs every test: the unit and end-to-end suites on the Release
# build, its Debian package and the source package checked, the program
# configured where GoogleTest is missing, the same suites with the software
# extended arithmetic in place of the x87's, under AddressSanitizer and
# UndefinedBehaviorSanitizer and built with Clang, then the reference oracle
# and short fuzz runs, the Linux builds for other processors and their
# packages, the Windows build and its zip under wine, and last two builds of
# the release package and of the Windows program compared byte for byte, and
# the layout of every C++ file, the scope each source file opens with and
# clang-tidy's analysis of the sources.
# Each build is a preset of CMakePresets.json. Installs what a fresh machine
# lacks with apt-get.
source "$(dirname "$0")/common.sh"

need_packages cmake make g++ clang libgtest-dev dpkg-dev file lintian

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

stage "Release build: unit and end-to-end tests, the Debian package, the source package"
linux_build release
tools/run-package-checks.sh source

stage "The program configured where GoogleTest is missing"
configured=$(cmake --preset program)
grep -F "GoogleTest not found" <<<"$configured"
cmake --build --preset program
tools/check-example-run.sh build-program/coordentry

stage "Software extended arithmetic build: the same tests"
cmake --workflow --preset soft

stage "AddressSanitizer and UndefinedBehaviorSanitizer build: the same tests"
cmake --workflow --preset sanitize

stage "Clang build: the same tests"
cmake --workflow --preset clang

stage "Reference oracle and fuzzing"
tools/run-extra-checks.sh

stage "Linux builds for other processors and their packages"
tools/run-port-tests.sh

stage "32-bit Windows build and its zip under wine"
tools/run-windows-tests.sh

stage "Reproducible builds: the release package and the Windows program built again"
tools/check-reproducible.sh

stage "The layout of every C++ file (.clang-format), the scope each source file opens with"
tools/check-format.sh
tools/check-scopes.sh

stage "Static analysis of src/ on each build's compile database (.clang-tidy)"
tools/check-tidy.sh

stage "All tests passed"
