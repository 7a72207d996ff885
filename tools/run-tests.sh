#!/usr/bin/env bash
# Builds and runs every test: the unit and end-to-end suites on the Release
# build and on a build with the software extended arithmetic in place of the
# x87's, the same suites under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the extra checks (reference oracle, short fuzz runs), the 32-bit x86
# and 64-bit ARM Linux builds and the Windows build under wine where their
# files are present. Installs what a fresh machine lacks with apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

stage() { printf '\n==== %s\n' "$*"; }

build_and_test() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs"
}

stage "Release build: unit and end-to-end tests"
build_and_test build

stage "Software extended arithmetic build: the same tests"
build_and_test build-soft -DCOORDENTRY_SOFT_EXTENDED=ON

stage "AddressSanitizer and UndefinedBehaviorSanitizer build: the same tests"
# The program traps its own faults: the sanitizers must leave those signals to
# it. (GCC warns falsely of uninitialized values in sanitized library code.)
export ASAN_OPTIONS=allow_user_segv_handler=1:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
COORDENTRY_SANITIZED=1 build_and_test build-sanitize \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-maybe-uninitialized"
unset ASAN_OPTIONS UBSAN_OPTIONS

if [[ -x tools/run-extra-checks.sh ]]; then
  stage "Reference oracle and fuzzing"
  tools/run-extra-checks.sh
fi

if [[ -x tools/run-port-tests.sh ]]; then
  stage "32-bit x86 and 64-bit ARM Linux builds"
  tools/run-port-tests.sh
fi

if [[ -x tools/run-windows-tests.sh ]]; then
  stage "32-bit Windows build under wine"
  tools/run-windows-tests.sh
fi

stage "All tests passed"
