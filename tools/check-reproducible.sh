#!/usr/bin/env bash
# Builds the release package and the Windows program a second time and a
# third, and checks that the Debian package, coordentry.exe and its zip are
# the same bytes as those of build/ and build-win32/:
#   - from another clone of the same commit, at another path, under another
#     umask, time zone and locale;
#   - from the source package made in that clone, unpacked outside git, under
#     those settings again, its time taken from the file it carries.
# SOURCE_DATE_EPOCH is left to the builds; where the bytes differ,
# diffoscope shows how. Needs build/ and build-win32/ made from a commit with
# nothing left uncommitted (tools/run-tests.sh makes them first).
source "$(dirname "$0")/common.sh"

unset SOURCE_DATE_EPOCH

# Made on the scratch disk, not beside the first builds: another path.
scratch=$(mktemp -d /tmp/coordentry-repro.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "note: changes not committed are in build/ but not in the clone" >&2
fi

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

# Whoever builds the copies packs under settings unlike the first builds'.
elsewhere() {
  (umask 077 && TZ=UTC-14 LC_ALL=C.UTF-8 LANG=C.UTF-8 "$@")
}

# build SOURCES FOLDER PRESET: the program of the preset alone, and its package.
build() {
  elsewhere cmake -S "$1" -B "$2" --preset "$3" \
    -DCOORDENTRY_TESTS=OFF -DCOORDENTRY_FAULT_PROGRAM=OFF >"$2.log"
  grep "The shipped files' time" "$2.log"
  elsewhere cmake --build "$2" >/dev/null
  elsewhere cpack --config "$2/CPackConfig.cmake" >/dev/null
}

# compare SOURCES: the release package, coordentry.exe and the zip built from
# them, against the first builds'.
compare() {
  local sources=$1
  build "$sources" "$sources/build" release
  same "$deb" "$sources/build/${deb##*/}"
  build "$sources" "$sources/build-win32" win32
  same build-win32/coordentry.exe "$sources/build-win32/coordentry.exe"
  same "$zip" "$sources/build-win32/${zip##*/}"
}

deb=$(package_of build)
zip=$(package_of build-win32)

clone=$scratch/clone/coordentry
elsewhere git clone --quiet --no-local . "$clone"
git -C "$clone" checkout --quiet --detach "$(git rev-parse HEAD)"
echo "== another clone: $clone"
compare "$clone"

echo "== its source package, outside git"
source_output=$(elsewhere cpack --config "$clone/build/CPackSourceConfig.cmake")
tarball=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$source_output")
mkdir "$scratch/unpacked"
elsewhere tar xzf "$tarball" -C "$scratch/unpacked"
unpacked=$scratch/unpacked/$(basename "$tarball" .tar.gz)
! git -C "$unpacked" rev-parse 2>/dev/null || { echo "FAILED: $unpacked is inside git"; exit 1; }
compare "$unpacked"
exit "$failed"
