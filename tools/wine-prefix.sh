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

# wine takes only an absolute prefix.
prefix=$(realpath -m "${1:-/tmp/coordentry-wine}")
# Named for the settings below: a prefix made with other settings is redone.
marker="$prefix/.coordentry-prefix-2"
aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'

if [ ! -f "$marker" ]; then
  mkdir -p "$prefix"
  export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
  # Without these overrides wineboot offers to install Mono and Gecko.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot --init >/dev/null 2>&1
  # An unhandled exception must end the process, never start a debugger or
  # ask whether to: wine falls back to winedbg when no debugger is named, so
  # the one named is a program that does not exist, started without asking.
  wine reg add "$aedebug" /v Debugger /t REG_SZ /d coordentry-no-debugger /f \
    >/dev/null 2>&1
  wine reg add "$aedebug" /v Auto /t REG_SZ /d 1 /f >/dev/null 2>&1
  # Should winedbg run all the same, it shows no crash dialog.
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
