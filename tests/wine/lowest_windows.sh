#!/bin/bash
# Each function that the executable imports from a system DLL is one that
# the lowest Windows it is built for has: one that Windows' headers, as
# mingw-w64 writes them, declare for that version. The C runtime (msvcrt)
# is in every Windows. To show that the headers tell the versions apart,
# the Windows 10 calls that the program looks up at run time must not be
# declared for it, and the Vista calls it imports not for Windows XP.
# Usage: lowest_windows.sh EXE OBJDUMP C_COMPILER VERSION   (VERSION: 0x0601)
set -u
exe=$1 objdump=$2 cc=$3 version=$4
. "$(dirname "$0")/../e2e/checks.sh"

declared() {  # VERSION: every name that <windows.h> and <commctrl.h> declare for it
    printf '#include <windows.h>\n#include <commctrl.h>\n' |
        "$cc" -E -P -x c -D_WIN32_WINNT="$1" -DWINVER="$1" -DUNICODE - | grep -oE '\b[A-Za-z_][A-Za-z0-9_]*\b' | sort -u
}
missing() {  # NAMES_FILE FUNCTION...: those of the functions not in it
    local names=$1 f
    shift
    for f in "$@"; do grep -qx "$f" "$names" || echo "$f"; done
}
names=$(mktemp)
old=$(mktemp)
trap 'rm -f "$names" "$old"' EXIT
declared "$version" >"$names"
declared 0x0501 >"$old"

# An import's line: its address, then (binutils 2.44) "<none>" and a hint,
# or (2.40) a hint alone, then its name.
imports=$("$objdump" -p "$exe" | awk '/DLL Name:/ { dll = toupper($3); next }
    dll != "" && dll != "MSVCRT.DLL" && /^\t[0-9a-f]+[ \t]/ { print $NF }' | sort -u)
check "it imports functions from system DLLs ($(wc -w <<<"$imports"))" test -n "$imports"
# shellcheck disable=SC2086
newer=$(missing "$names" $imports | tr '\n' ' ')
check "each is in Windows $version (newer: ${newer:-none})" test -z "$newer"
looked_up=$(missing "$names" GetDpiForWindow SetProcessDpiAwarenessContext AdjustWindowRectExForDpi | wc -l)
check "Windows 10's calls are not declared for $version ($looked_up of 3 left out)" test "$looked_up" = 3
vista=$(missing "$old" GetTickCount64 SetProcessDPIAware | wc -l)
check "Vista's calls are not declared for Windows XP ($vista of 2 left out)" test "$vista" = 2
finish
