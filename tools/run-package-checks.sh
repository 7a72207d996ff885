#!/usr/bin/env bash
# Makes the package of a build with its package preset and checks it: a
# Debian package with dpkg-deb (contents, control fields) and lintian, a zip
# by its contents; then unpacks it into a scratch folder and runs the program
# it holds on the README's example.
#   tools/run-package-checks.sh PRESET [RUNNER...]   e.g. win32 wine
# RUNNER runs the program (wine, with WINEPREFIX set, for a Windows build);
# DEB_ARCHITECTURE is the Debian architecture the package must be for, by
# default dpkg's. Needs the build made (cmake --workflow --preset PRESET).
source "$(dirname "$0")/common.sh"

preset=$1
shift

output=$(cpack --preset "$preset")
echo "$output"
package=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$output")
[[ -f $package ]] || { echo "FAILED: cpack named no package" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAILED: $package: $*" >&2
  exit 1
}

# The files of a listing, one a line, sorted, folders left out.
files_in() {
  { grep -v '/$' || true; } | LC_ALL=C sort
}

# The package holds the files named (on standard input: its listing).
holds_files() {
  local expected actual
  expected=$(printf '%s\n' "$@" | files_in)
  actual=$(files_in)
  [[ $actual == "$expected" ]] || fail "holds"$'\n'"$actual"$'\n'"in place of"$'\n'"$expected"
}

check_deb() {
  local files=(./usr/bin/coordentry ./usr/share/doc/coordentry/{README.md,changelog.gz,copyright}
    ./usr/share/man/man1/coordentry.1.gz)
  # A cross build's program is static, and says so to lintian.
  [[ -z ${DEB_ARCHITECTURE:-} ]] || files+=(./usr/share/lintian/overrides/coordentry)
  dpkg-deb -c "$package" | awk '{print $6}' | holds_files "${files[@]}"

  field() { dpkg-deb -f "$package" "$1"; }
  [[ $(field Package) == coordentry ]] || fail "Package is '$(field Package)'"
  local architecture=${DEB_ARCHITECTURE:-$(dpkg --print-architecture)}
  [[ $(field Architecture) == "$architecture" ]] ||
    fail "Architecture is '$(field Architecture)', not $architecture"
  [[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "Maintainer '$(field Maintainer)' is no name and address"
  [[ -n $(field Section) && -n $(field Priority) ]] || fail "Section or Priority missing"
  # A synopsis, then a long text of lines that each start with a blank.
  local description
  description=$(field Description)
  [[ $description =~ ^[^\ ].+$'\n'\ [^\ ] ]] || fail "Description lacks a synopsis or a long text"

  dpkg-deb -x "$package" "$scratch"
  # A program linked with the C library depends on its package; a static one
  # (a cross build's) on nothing.
  if file -L "$scratch/usr/bin/coordentry" | grep -q "dynamically linked"; then
    [[ $(field Depends) == *libc6* ]] || fail "Depends '$(field Depends)' leaves out the C library"
  else
    [[ -z $(field Depends) ]] || fail "a static program with Depends '$(field Depends)'"
  fi
  # The newest changelog entry is this version's.
  local version
  version=$(field Version)
  [[ $(zcat "$scratch/usr/share/doc/coordentry/changelog.gz" | head -1) == "coordentry ($version) "* ]] ||
    fail "the changelog's newest entry is not version $version"

  lintian --fail-on error "$package" || fail "lintian reports errors"
  echo "lintian: no errors"

  tools/check-example-run.sh "$@" "$scratch/usr/bin/coordentry"
}

check_zip() {
  local top
  top=$(basename "$package" .zip)
  cmake -E tar tf "$package" | holds_files "$top"/bin/coordentry.exe "$top"/share/doc/coordentry/README.md

  (cd "$scratch" && cmake -E tar xf "$package")
  tools/check-example-run.sh "$@" "$scratch/$top/bin/coordentry.exe"
}

case $package in
  *.deb) check_deb "$@" ;;
  *.zip) check_zip "$@" ;;
  *) fail "no checks for this kind of package" ;;
esac
echo "$package: checked"
