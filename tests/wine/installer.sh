#!/bin/bash
# The installer under Wine, silently: it installs the program, its
# uninstaller and a Start-menu entry, and registers it under Add/Remove
# Programs; the uninstaller, silently too, takes all of that away again.
# Runs in the build's Wine (tests/wine/prefix.sh), in an X server of its own:
# a silent installer makes windows too, and with them Wine's desktop process.
# Usage: run_under_x.sh installer.sh SETUP.EXE PROGRAM.EXE win64|win32
set -u
setup=$1 program=$2 arch=$3
. "$(dirname "$0")/../e2e/checks.sh"
wine=$WINE
c="$WINEPREFIX/drive_c"
# On 64-bit Windows a 32-bit program goes where 32-bit programs go; its
# registry key is in their view, which the 32-bit reg of the same loader sees.
programs="Program Files"
[ "$arch" = win32 ] && programs="Program Files (x86)"
folder="$c/$programs/Turlikon"
link="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Turlikon.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Turlikon'
registered() { "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | grep -q "$2"; }

check "the installer ends with status 0" timeout 120 "$wine" "$setup" /S
check "the program installed, as built" cmp -s "$folder/turlikon.exe" "$program"
check "its uninstaller" test -f "$folder/uninstall.exe"
check "a Start-menu entry" test -f "$link"
check "registered under Add/Remove Programs" registered DisplayName Turlikon
check "with its version" registered DisplayVersion 1.0
check "and its silent uninstall" registered QuietUninstallString 'uninstall.exe" /S'

# The uninstaller copies itself away and returns at once; its copy removes
# the folder.
check "the uninstaller ends with status 0" timeout 120 "$wine" "$folder/uninstall.exe" /S
gone() { [ ! -e "$folder" ]; }
check "the program's folder goes" within 600 gone
check "the Start-menu entry goes" test ! -e "$link"
unregistered() { ! "$wine" reg query "$key" >/dev/null 2>&1; }
check "nothing left under Add/Remove Programs" unregistered
finish
