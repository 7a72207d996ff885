#!/usr/bin/env bash
# Builds the release program and the Windows program a second time, each in a
# folder of its own under build-repro/, and checks that the Debian package,
# coordentry.exe and its zip are the same bytes as those of build/ and
# build-win32/. SOURCE_DATE_EPOCH is left to the builds (the last commit's
# time); where the bytes differ, diffoscope shows how.
# Needs build/ and build-win32/ made (tools/run-tests.sh makes them first).
source "$(dirname "$0")/common.sh"

unset SOURCE_DATE_EPOCH

# The package that cpack makes from the build folder given.
package_of() {
  local output
  output=$(cpack --config "$1/CPackConfig.cmake")
  sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$output"
}

failed=0
same() {
  if cmp -s "$1" "$2"; then
    echo "the same bytes: $1 and $2"
    return
  fi
  failed=1
  echo "FAILED: $1 and $2 differ"
  need_packages diffoscope
  diffoscope --text - "$1" "$2" | head -200 || true
}

# rebuilt PRESET FIRST_FOLDER: the preset built again beside its first folder,
# the program and its package alone; compares the packages.
rebuilt() {
  local preset=$1 first=$2 second=build-repro/$1
  rm -rf "$second"
  cmake --preset "$preset" -B "$second" -DCOORDENTRY_TESTS=OFF -DCOORDENTRY_FAULT_PROGRAM=OFF \
    >/dev/null
  cmake --build "$second" >/dev/null
  same "$(package_of "$first")" "$(package_of "$second")"
}

rebuilt release build
rebuilt win32 build-win32
same build-win32/coordentry.exe build-repro/win32/coordentry.exe
exit "$failed"
