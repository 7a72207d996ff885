#!/usr/bin/env bash
# Makes the package of a build with its package preset and checks it: a
# Debian package with dpkg-deb (contents, control fields) and lintian, a zip
# by its contents and the version resource of the program in it; then
# unpacks it into a scratch folder and runs the program it holds through the
# documented runs (tools/check-example-run.sh). Every package is listed in
# SHA256SUMS beside it; every folder in it is 0755, every file 0644 or 0755.
#   tools/run-package-checks.sh PRESET [RUNNER...]   e.g. win32 wine
#   tools/run-package-checks.sh source               the source package of build/
# RUNNER runs the program (wine, with WINEPREFIX set, for a Windows build);
# DEB_ARCHITECTURE is the Debian architecture the package must be for, by
# default dpkg's. Needs the build made (cmake --workflow --preset PRESET).
source "$(dirname "$0")/common.sh"

preset=$1
shift

if [[ $preset == source ]]; then
  output=$(cpack --config build/CPackSourceConfig.cmake)
else
  output=$(cpack --preset "$preset")
fi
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

# Every folder 0755 and every file 0644 or 0755 (on standard input: a
# listing in the form of `tar tv`, the mode first), whoever packed it.
standard_modes() {
  local odd
  odd=$(grep -Ev '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) ' || true)
  [[ -z $odd ]] || fail "holds folders or files of other modes:"$'\n'"$(head -5 <<<"$odd")"
}

check_deb() {
  local files=(./usr/bin/coordentry ./usr/share/doc/coordentry/{README.md,changelog.gz,copyright}
    ./usr/share/man/man1/coordentry.1.gz)
  # A cross build's program is static, and says so to lintian.
  [[ -z ${DEB_ARCHITECTURE:-} ]] || files+=(./usr/share/lintian/overrides/coordentry)
  dpkg-deb -c "$package" | awk '{print $6}' | holds_files "${files[@]}"
  dpkg-deb -c "$package" | standard_modes
  dpkg-deb --ctrl-tarfile "$package" | tar tv | standard_modes
  # The ar members too, whose headers cpack would give its scratch files' modes.
  local members
  members=$(ar tv "$package" | awk '{print $1}' | sort -u)
  [[ $members == rw-r--r-- ]] || fail "ar members of the modes: $members"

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
  # The program of the machine's own build is hardened as a Debian package's
  # is. Debian 12's own start files carry no control-flow marks, so a
  # program linked with them cannot pass that one check.
  if [[ -z ${DEB_ARCHITECTURE:-} ]]; then
    need_packages devscripts
    hardening-check --nocfprotection "$scratch/usr/bin/coordentry" ||
      fail "the program is not hardened"
  fi
  # The newest changelog entry is this version's.
  local version
  version=$(field Version)
  local newest
  newest=$(zcat "$scratch/usr/share/doc/coordentry/changelog.gz" | head -1)
  [[ $newest == "coordentry ($version) "* ]] ||
    fail "the changelog's newest entry is not version $version"

  # Every tag fails, down to the pedantic ones; overridden tags are not shown.
  lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$package" ||
    fail "lintian reports tags"
  echo "lintian --pedantic: no tags"

  local copyright=$scratch/usr/share/doc/coordentry/copyright
  local format=https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
  [[ $(head -1 "$copyright") == "Format: $format" ]] ||
    fail "the copyright file is not machine-readable"
  grep -q '^Files: \*$' "$copyright" && grep -q '^Copyright: .' "$copyright" &&
    grep -q '^License: .' "$copyright" ||
    fail "the copyright file lacks Files, Copyright or License"

  # The manual page is dated and tells of the input, the exit codes, the
# reports and examples.
  local manual
  manual=$(zcat "$scratch/usr/share/man/man1/coordentry.1.gz")
  [[ $manual =~ ^\.TH\ COORDENTRY\ 1\ \"[0-9]{4}-[0-9]{2}-[0-9]{2}\" ]] ||
    fail "the manual page's date is missing: $(head -1 <<<"$manual")"
  local section
  for section in "INPUT FORMAT" "EXIT STATUS" DIAGNOSTICS EXAMPLES; do
    grep -qx "\.SH $section" <<<"$manual" || fail "the manual page has no $section"
  done

  tools/check-example-run.sh "$@" "$scratch/usr/bin/coordentry"
}

check_zip() {
  local top doc
  top=$(basename "$package" .zip)
  doc=$top/share/doc/coordentry
  cmake -E tar tf "$package" | holds_files "$top"/bin/coordentry.exe "$doc"/{README.md,copyright}
  cmake -E tar tvf "$package" | standard_modes

  (cd "$scratch" && cmake -E tar xf "$package")
  local version=${top#coordentry-}
  version=${version%-win32}
  python3 tools/check-version-resource.py "$scratch/$top/bin/coordentry.exe" \
    FileVersion="$version" ProductVersion="$version" ProductName=coordentry \
    OriginalFilename=coordentry.exe \
    LegalCopyright="$(sed -n 's/^Copyright: /Copyright /p' cmake/package/copyright)"
  tools/check-example-run.sh "$@" "$scratch/$top/bin/coordentry.exe"
}

# The source package holds what git counts as the sources, and no build.
check_tgz() {
  local top listing
  top=$(basename "$package" .tar.gz)
  listing=$(tar tzf "$package")
  tar tvzf "$package" | standard_modes
  local unwanted="^$top/(build[^/]*/|(.*/)?\.git(/|$)|(.*/)?CMakeCache\.txt$)"
  ! grep -Eq "$unwanted" <<<"$listing" ||
    fail "holds a build or git's files: $(grep -E "$unwanted" <<<"$listing" | head -3)"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    local sources=()
    mapfile -t sources < <(git ls-files --cached --others --exclude-standard |
      while read -r file; do [[ -e $file ]] && echo "$top/$file"; done)
    # and, in place of git's, the time of its files (cmake/package/source-date.cmake)
    holds_files "${sources[@]}" "$top/cmake/package/commit-time" <<<"$listing"
  fi
  # The sources configure where they were unpacked, with that time.
  tar xzf "$package" -C "$scratch"
  local configured stamped
  configured=$(env -u SOURCE_DATE_EPOCH cmake -S "$scratch/$top" -B "$scratch/build" \
    -DCOORDENTRY_TESTS=OFF) || fail "does not configure"
  stamped=$(<"$scratch/$top/cmake/package/commit-time")
  [[ $stamped =~ ^[0-9]+$ ]] || fail "commit-time holds '$stamped'"
  if [[ -z ${SOURCE_DATE_EPOCH:-} ]] && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    [[ $stamped == "$(git log -1 --format=%ct)" ]] ||
      fail "commit-time holds $stamped, not the last commit's time"
  fi
  grep -F "The shipped files' time: $stamped " <<<"$configured" |
    grep -F "from cmake/package/commit-time" ||
    fail "configuring did not take the time from commit-time:"$'\n'"$configured"
}

# A `cmake --install` is removed by its manifest: cpack, whose install is
# into the package's paths, leaves that manifest as it was.
check_install_manifest() {
  local folder manifest kept outside
  folder=$(dirname "$package")
  manifest=$folder/install_manifest.txt
  kept=$scratch/kept-manifest
  [[ ! -e $manifest ]] || cp "$manifest" "$kept"
  cmake --install "$folder" --prefix "$scratch/installed" >/dev/null
  cpack --config "$folder/CPackConfig.cmake" >/dev/null
  outside=$(grep -v "^$scratch/installed/" "$manifest" || true)
  [[ -s $manifest && -z $outside ]] ||
    fail "after cpack, $manifest lists:"$'\n'"${outside:-nothing}"
  xargs rm -- <"$manifest"
  [[ -z $(find "$scratch/installed" -type f) ]] || fail "the manifest left files installed"
  if [[ -e $kept ]]; then mv "$kept" "$manifest"; else rm "$manifest"; fi
  echo "cmake --install removed by its manifest after cpack"
}

case $package in
  *.deb)
    check_deb "$@"
    [[ -n ${DEB_ARCHITECTURE:-} ]] || check_install_manifest
    ;;
  *.zip) check_zip "$@" ;;
  *.tar.gz) check_tgz ;;
  *) fail "no checks for this kind of package" ;;
esac
(cd "$(dirname "$package")" && grep -q "  $(basename "$package")$" SHA256SUMS &&
  sha256sum --quiet --strict -c SHA256SUMS) || fail "SHA256SUMS does not list it rightly"
echo "$package: checked"
