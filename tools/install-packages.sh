#!/bin/sh
# Installs those of the Debian packages named as arguments that are not
# installed yet, with apt-get; installing needs root. With every package
# present it asks nothing of apt.
set -eu

export DEBIAN_FRONTEND=noninteractive

missing=""
for package in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  case "$status" in
    *" installed") ;;
    *) missing="$missing $package" ;;
  esac
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-packages.sh: run as root to install$missing" >&2
  exit 1
fi
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing >/dev/null
