#!/usr/bin/env bash
# Checks that every C and C++ file of the repository (the build folders' own
# aside) is laid out as .clang-format says, and shows where one is not. To lay
# a file out so: clang-format -i FILE.
source "$(dirname "$0")/common.sh"

need_packages clang-format

mapfile -d '' files < <(find . \( -path ./.git -o -path './build*' \) -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' -o -name '*.c' \) -print0 | sort -z)
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} files laid out as .clang-format says"
