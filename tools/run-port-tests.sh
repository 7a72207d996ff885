#!/usr/bin/env bash
# The program for each Linux cross preset of CMakePresets.json (those whose
# toolchain file builds over cmake/linux-cross.cmake: 32-bit x86, run
# directly on an x86-64 kernel, and the other processors Debian ships, run
# under qemu's user-mode emulation): for each, its unit tests on its
# processor, the end-to-end suite and the processor-fault test of the host
# build against it, and its Debian package checked and run. Needs the host
# build in build/ (tools/run-tests.sh makes it first); installs the cross
# compilers and emulators that the toolchain files name, where missing.
# Given preset names, runs those alone.
source "$(dirname "$0")/common.sh"

# libgtest-dev holds the GoogleTest sources that the cross builds compile.
need_packages cmake make libgtest-dev python3

# The value that the toolchain file $1 sets for $2, empty where it sets none.
toolchain_value() { sed -n "s/^set($2 \(.*\))\$/\1/p" "$1"; }

# "PRESET TOOLCHAIN-FILE", a line for each Linux cross preset.
mapfile -t ports < <(python3 -c '
import json
for preset in json.load(open("CMakePresets.json"))["configurePresets"]:
    if "toolchainFile" in preset and not preset.get("hidden"):
        print(preset["name"], preset["toolchainFile"].replace("${sourceDir}/", ""))
' | while read -r preset toolchain; do
  if grep -q 'linux-cross\.cmake' "$toolchain"; then echo "$preset $toolchain"; fi
done)
((${#ports[@]})) || { echo "no Linux cross preset in CMakePresets.json" >&2; exit 1; }
if (($#)); then
  chosen=()
  for name in "$@"; do
    for port in "${ports[@]}"; do [[ ${port% *} != "$name" ]] || chosen+=("$port"); done
    [[ " ${chosen[*]} " == *" $name "* ]] || { echo "no Linux cross preset $name" >&2; exit 1; }
  done
  ports=("${chosen[@]}")
fi

packages=()
for port in "${ports[@]}"; do
  toolchain=${port#* }
  packages+=("g++-$(toolchain_value "$toolchain" COORDENTRY_CROSS_TRIPLE)")
  emulator_package=$(toolchain_value "$toolchain" COORDENTRY_EMULATOR_PACKAGE)
  [[ -z $emulator_package ]] || packages+=("$emulator_package")
done
need_packages $(printf '%s\n' "${packages[@]}" | sort -u)

# port PRESET TOOLCHAIN-FILE: the build of the preset, its programs started
# through the toolchain's emulator unless this machine has its processor.
port() {
  local preset=$1 toolchain=$2 started=$SECONDS
  local triple architecture emulator processor launcher=()
  triple=$(toolchain_value "$toolchain" COORDENTRY_CROSS_TRIPLE)
  architecture=$(toolchain_value "$toolchain" COORDENTRY_DEB_ARCHITECTURE)
  emulator=$(toolchain_value "$toolchain" COORDENTRY_EMULATOR)
  processor=$(toolchain_value "$toolchain" CMAKE_SYSTEM_PROCESSOR)
  [[ -z $emulator || $processor == "$(uname -m)" ]] || launcher=("$emulator")
  printf '\n== %s\n' "$preset"
  cmake --workflow --preset "$preset"
  # The suites of the host build read the program's file with its processor's binutils.
  local target=(COORDENTRY_TARGET="linux-$preset" COORDENTRY_BINUTILS_PREFIX="$triple-")
  env "${target[@]}" COORDENTRY_PROGRAM="${launcher[*]} $PWD/build-$preset/coordentry" \
    build/tests/e2e/e2e_tests
  env "${target[@]}" \
    COORDENTRY_FAULT_PROGRAM="${launcher[*]} $PWD/build-$preset/tests/faults/provoke_fault" \
    build/tests/faults/processor_faults_test
  DEB_ARCHITECTURE=$architecture tools/run-package-checks.sh "$preset" "${launcher[@]}"
  printf '== %s: %d s\n' "$preset" $((SECONDS - started))
}

for port in "${ports[@]}"; do
  port "${port% *}" "${port#* }"
done
