#!/bin/bash
# The installer under Wine, silently: it installs the program, its
# uninstaller and a Start-menu entry, and registers it under Add/Remove
# Programs, each named for its build; the uninstaller, silently too, takes
# all of that away again, and the folders the install made. While the
# program runs, the uninstaller removes nothing and says why. The installer
# carries the die as its icon and the system's visual styles.
# Runs in the build's Wine (tests/wine/prefix.sh), in an X server of its own:
# a silent installer makes windows too, and with them Wine's desktop process.
# Usage: run_under_x.sh installer.sh SETUP.EXE PROGRAM.EXE win64|win32 ICON
set -u
setup=$1 program=$2 arch=$3 icon=$4
. "$(dirname "$0")/../e2e/checks.sh"
wine=$WINE
c="$WINEPREFIX/drive_c"
work=$(mktemp -d "${TMPDIR:-/tmp}/installer.XXXXXX")
running=""
trap '[ -n "$running" ] && kill "$running" 2>/dev/null; rm -rf "$work"' EXIT
# On 64-bit Windows a 32-bit program goes where 32-bit programs go; its
# registry key is in their view, which the 32-bit reg of the same loader sees.
programs="Program Files" title=Turlikon
[ "$arch" = win32 ] && programs="Program Files (x86)" title="Turlikon (32-bit)"
folder="$c/$programs/Turlikon"
link="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/$title.lnk"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$title"
# NSIS reads /D= and _?= only unquoted, and Wine quotes an argument with a
# blank in it: the folders given are without one. Wine reads a command line
# in the locale's character set.
in_utf8() { LC_ALL=C.UTF-8 timeout 120 "$wine" "$@"; }
registered() { "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | grep -q "$2"; }
unregistered() { ! "$wine" reg query "$key" >/dev/null 2>&1; }

# --- What the installer carries ----------------------------------------
mkdir "$work/got" "$work/want"
wrestool -x --type=14 "$setup" >"$work/setup.ico" 2>/dev/null
icotool -x -o "$work/got" "$work/setup.ico" 2>/dev/null
icotool -x -o "$work/want" "$icon" 2>/dev/null
same_images() {  # each image of the icon, at its size and depth, pixel for pixel
    local want got
    for want in "$work"/want/*.png; do
        got=$(find "$work/got" -name "*_${want##*_}" | head -1)
        [ -n "$got" ] && [ "$(compare -metric AE "$want" "$got" null: 2>&1)" = 0 ] || return 1
    done
}
check "the installer's icon is the die, 32 x 32 and 16 x 16 ($(icotool -l "$work/setup.ico" 2>/dev/null | wc -l) images)" \
    same_images
check "the installer asks for the system's visual styles" \
    bash -c "wrestool -x --raw --type=24 '$setup' | grep -q 'Microsoft.Windows.Common-Controls'"

# Its pages in the system's language: Polish, or English for any other.
for row in "pl_PL.UTF-8|Instalator $title 1.0" "en_US.UTF-8|$title 1.0 Setup" "de_DE.UTF-8|$title 1.0 Setup"; do
    language=${row%%|*} want=${row#*|}
    LANG=$language LC_ALL=$language "$wine" "$setup" >/dev/null 2>&1 &
    running=$!
    pattern=$(sed 's/[().]/\\&/g' <<<"$want")
    page() { xdotool search --onlyvisible --name "^$pattern\$" >/dev/null 2>&1; }
    check "in $language, its first page is '$want'" within 600 page
    kill "$running" 2>/dev/null
    wait "$running" 2>/dev/null
    running=""
done

# --- In, and out again -------------------------------------------------
check "the installer ends with status 0" timeout 120 "$wine" "$setup" /S
check "the program installed, as built" cmp -s "$folder/turlikon.exe" "$program"
check "its uninstaller" test -f "$folder/uninstall.exe"
check "a Start-menu entry, '$title'" test -f "$link"
check "registered under Add/Remove Programs as '$title'" registered DisplayName "$title"
check "with its version" registered DisplayVersion 1.0
check "and its silent uninstall" registered QuietUninstallString 'uninstall.exe" /S'

# The uninstaller copies itself away and returns at once; its copy removes
# the folder.
uninstall() {  # FOLDER
    timeout 120 "$wine" "$1/uninstall.exe" /S || return 1
    gone() { [ ! -e "$1" ]; }
    within 600 gone "$1"
}
check "the uninstaller removes the program's folder" uninstall "$folder"
check "the Start-menu entry goes" test ! -e "$link"
check "nothing left under Add/Remove Programs" unregistered

# While the program runs: the uninstaller, run in place (_?=) so that its
# status is its own, fails and leaves everything whole.
check "installed into C:\\Gry\\Turlikon" in_utf8 "$setup" /S '/D=C:\Gry\Turlikon'
games="$c/Gry/Turlikon"
"$wine" "$games/turlikon.exe" >/dev/null 2>&1 &
running=$!
window() { xdotool search --name '^Turlikon$' >/dev/null 2>&1; }
if within 600 window; then
    in_utf8 "$games/uninstall.exe" /S '_?=C:\Gry\Turlikon'
    status=$?
    check "while it runs, its uninstaller fails (status $status)" test "$status" = 2
    whole() { [ -f "$games/turlikon.exe" ] && [ -f "$games/uninstall.exe" ] && [ -f "$link" ] &&
        registered InstallLocation 'Gry.Turlikon'; }
    check "and leaves the program, its uninstaller, its entry and its shortcut" whole
else
    fail "the installed program shows no window within 60 s"
fi
kill "$running" 2>/dev/null
wait "$running" 2>/dev/null
running=""
# Run in place, the uninstaller leaves itself.
in_utf8 "$games/uninstall.exe" /S '_?=C:\Gry\Turlikon'
status=$?
removed() { [ "$status" = 0 ] && [ ! -e "$games/turlikon.exe" ] && [ ! -e "$link" ] && unregistered; }
check "once it has ended, the uninstaller removes it (status $status)" removed
rm -f "$games/uninstall.exe"
rmdir "$games" "$c/Gry"

# Into a folder whose parent the install makes, and one whose parent was
# there: the uninstall takes away what the install made, and no more.
mkdir -p "$c/Istniejący"
for row in "Zażółć/Turlikon|made" "Istniejący/Turlikon|there"; do
    path=${row%|*} parent=${row#*|}
    target="$c/$path"
    check "installed into C:\\${path//\//\\}" \
        in_utf8 "$setup" /S "/D=C:\\${path//\//\\}"
    check "the program there" test -f "$target/turlikon.exe"
    check "its uninstaller removes it" uninstall "$target"
    if [ "$parent" = made ]; then
        check "its uninstall removes the parent it made" test ! -e "${target%/*}"
    else
        check "its uninstall leaves the parent that was there" test -d "${target%/*}"
    fi
done
rmdir "$c/Istniejący"
finish
