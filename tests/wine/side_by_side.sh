#!/bin/bash
# The 64-bit and the 32-bit installer, one after the other, in one Wine:
# each build has its own folder, Start-menu entry and Add/Remove Programs
# entry, and uninstalling the 32-bit one leaves the 64-bit one whole.
# Usage: run_under_x.sh side_by_side.sh SETUP64.EXE SETUP32.EXE
set -u
setup64=$1 setup32=$2
. "$(dirname "$0")/../e2e/checks.sh"
wine64=/usr/lib/wine/wine64 wine32=/usr/lib/wine/wine
c="$WINEPREFIX/drive_c"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# Each build's registry view is the one its own loader's reg sees.
entry() { "$1" reg query "$uninstall\\$2" /v DisplayName 2>/dev/null | tr -d '\r' | grep -q "$2"; }
gone() { [ ! -e "$1" ]; }

check "the 64-bit installer ends with status 0" timeout 120 "$wine64" "$setup64" /S
check "the 32-bit installer ends with status 0" timeout 120 "$wine32" "$setup32" /S
sixty_four_whole() {
    [ -f "$c/Program Files/Turlikon/turlikon.exe" ] && [ -f "$c/Program Files/Turlikon/uninstall.exe" ] &&
        [ -f "$menu/Turlikon.lnk" ] && entry "$wine64" Turlikon
}
check "both installed: the 64-bit one whole" sixty_four_whole
check "and the 32-bit one, as 'Turlikon (32-bit)'" bash -c "[ -f '$menu/Turlikon (32-bit).lnk' ] &&
    [ -f '$c/Program Files (x86)/Turlikon/turlikon.exe' ]"
check "two entries under Add/Remove Programs" entry "$wine32" "Turlikon (32-bit)"

timeout 120 "$wine32" "$c/Program Files (x86)/Turlikon/uninstall.exe" /S
check "the 32-bit one uninstalled" within 600 gone "$c/Program Files (x86)/Turlikon"
check "its entry and shortcut gone" bash -c "[ ! -e '$menu/Turlikon (32-bit).lnk' ] &&
    ! '$wine32' reg query '$uninstall\\Turlikon (32-bit)' >/dev/null 2>&1"
check "the 64-bit one still whole" sixty_four_whole

timeout 120 "$wine64" "$c/Program Files/Turlikon/uninstall.exe" /S
check "then the 64-bit one uninstalled too" within 600 gone "$c/Program Files/Turlikon"
finish
