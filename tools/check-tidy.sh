#!/usr/bin/env bash
# The static analysis of src/ (.clang-tidy, clang-tidy 14), on the compile
# databases of the builds of CMakePresets.json, each file as its build's
# compiler sees it: every file of the release build (this machine's Linux)
# and of the Windows build, and, for each Linux build for another processor,
# the files that differ by processor: src/platform/ and src/processor/, and
# the conversion in the build's arithmetic (console/parse_real.cpp). Each
# build is configured here with its compile database; nothing is compiled.
# Needs the cross compilers, which tools/run-port-tests.sh and
# tools/install-windows-tools.sh install. Any finding fails.
source "$(dirname "$0")/common.sh"

need_packages cmake clang-tidy python3

# "PRESET FILES" for the release build and each preset with a toolchain file,
# FILES a regular expression of the files' paths in src/.
mapfile -t builds < <(python3 -c '
import json
for preset in json.load(open("CMakePresets.json"))["configurePresets"]:
    toolchain = preset.get("toolchainFile", "").replace("${sourceDir}/", "")
    if preset["name"] == "release" or (toolchain and not preset.get("hidden")):
        linux_cross = toolchain and "linux-cross.cmake" in open(toolchain).read()
        print(preset["name"], "(platform|processor)/|console/parse_real\\.cpp" if linux_cross else "")
')
((${#builds[@]})) || { echo "no release preset in CMakePresets.json" >&2; exit 1; }

# "COMPILER COUNT": the compiler of the compile database in the folder $1 and
# how many of its files the regular expression $2 names.
database_files() {
  python3 -c '
import json, re, shlex, sys
entries = json.load(open(sys.argv[1] + "/compile_commands.json"))
first = entries[0]
compiler = first["arguments"][0] if "arguments" in first else shlex.split(first["command"])[0]
print(compiler, len({e["file"] for e in entries if re.search(sys.argv[2], e["file"])}))
' "$1" "$2"
}

# The files of src/ as a regular expression.
source_root=$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$PWD/src/")
failed=()
for build in "${builds[@]}"; do
  preset=${build%% *}
  files=${build#* }
  started=$SECONDS
  folder=$(cmake --preset "$preset" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON |
    sed -n 's/^-- Build files have been written to: //p')
  read -r compiler count < <(database_files "$folder" "$source_root($files)")
  ((count)) || { echo "$preset: no file of src/ in $folder/compile_commands.json" >&2; exit 1; }
  # Clang is given the C++ library of the build's own compiler: it finds a
  # Linux cross compiler's by itself, but not MinGW's.
  # Clang does not know every flag of GCC's for every processor
  # (-fstack-clash-protection on 64-bit ARM, say); it analyses, it does not
  # compile, so an unused flag is no finding.
  library=(-extra-arg=-nostdinc++ -extra-arg=-Wno-unused-command-line-argument)
  while read -r include; do
    library+=(-extra-arg="-isystem$include")
  done < <("$compiler" -x c++ -E -v /dev/null 2>&1 | sed -n 's/^ \(.*\/c++[^ ]*\)$/\1/p')
  printf '\n== %s: %d files (%s)\n' "$preset" "$count" "$(basename "$compiler")"
  if ! run-clang-tidy -quiet -j "$CMAKE_BUILD_PARALLEL_LEVEL" -p "$folder" "${library[@]}" \
    "$source_root($files)" | sed 's/\x1b\[[0-9;]*m//g'; then
    failed+=("$preset")
  fi
  printf '== %s: %d s\n' "$preset" $((SECONDS - started))
done
((${#failed[@]} == 0)) || { echo "clang-tidy finds something on: ${failed[*]}" >&2; exit 1; }
echo "clang-tidy finds nothing in src/ on ${#builds[@]} builds"
