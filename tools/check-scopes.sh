#!/usr/bin/env bash
# Checks that every C and C++ source file of src/ opens with its scope: its
# first line is "// <scope>: what the file holds", the scope being the one its
# folder allows (src/README.md, "What a file may hold"). Which folder allows
# which scope is held here alone. The processor folders' one-line
# processor.cmake are CMake lists, not sources, and are left out.
source "$(dirname "$0")/common.sh"

# The scope a file's folder allows; none for a folder of platform/ or
# processor/ not named here yet.
allowed_scope() {
  case $1 in
    src/platform/posix/*) echo "POSIX" ;;
    src/platform/linux/*/*) echo "Linux + processor" ;;
    src/platform/linux/*) echo "Linux" ;;
    src/platform/windows/*) echo "Windows" ;;
    src/processor/x87/*) echo "Processor" ;;
    src/processor/soft/* | src/processor/portable/*) echo "Portable" ;;
    src/platform/*/* | src/processor/*/*) ;;
    *) echo "Portable" ;;
  esac
}

mapfile -t files < <(find src -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \
  -o -name '*.c' -o -name '*.S' \) | LC_ALL=C sort)
((${#files[@]})) || { echo "no source files found in src/" >&2; exit 1; }

failures=0
for file in "${files[@]}"; do
  scope=$(allowed_scope "$file")
  first=$(head -n 1 "$file")
  if [[ -z $scope ]]; then
    echo "$file: its folder has no scope yet: name it in $0" >&2
    failures=$((failures + 1))
  elif [[ $first != "// $scope: "* ]]; then
    echo "$file: the first line should begin \"// $scope: \", it reads: $first" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0)) || { echo "$failures of ${#files[@]} files do not open with their scope" >&2; exit 1; }
echo "${#files[@]} files open with their scope"
