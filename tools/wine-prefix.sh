#!/bin/sh
# Makes a 32-bit wine prefix for running coordentry.exe unattended: no crash
# dialog, no winedbg, no Mono or Gecko installer. Prints the prefix's path.
#
#   WINEPREFIX=$(tools/wine-prefix.sh [directory]) WINEDEBUG=-all wine coordentry.exe
#
# The directory defaults to /tmp/coordentry-wine; an existing prefix that this
# script made is reused as it is.
#
# It also keeps the prefix's wine session (its server and services) up until
# it has been idle for COORDENTRY_WINE_IDLE seconds (default 300): each run
# then starts in tens of milliseconds instead of starting a session of its
# own, and a run that a test stops early is never stopped in the middle of a
# session's start-up.
set -eu

prefix=${1:-/tmp/coordentry-wine}
marker="$prefix/.coordentry-prefix"

if [ ! -f "$marker" ]; then
  mkdir -p "$prefix"
  export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
  # Without these overrides wineboot offers to install Mono and Gecko.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot --init >/dev/null 2>&1
  # An unhandled exception must end the process, never start a debugger:
  # no AeDebug debugger at all, and no crash dialog should one run anyway.
  wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /f >/dev/null 2>&1 || true
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Auto /t REG_SZ /d 0 /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' \
    /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wineserver -w
  touch "$marker"
fi

# The server and the services must not hold this script's output open.
export WINEPREFIX="$prefix" WINEDEBUG=-all
wineserver -p"${COORDENTRY_WINE_IDLE:-300}" </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

echo "$prefix"
