#!/bin/bash
# A program that cannot start, under Wine: the standard error box, with the
# program's name as its caption and a text that says why, and no window of
# the form; after OK, status 1. With a NAME, the program is run as
# NAME.exe, from a copy.
# Usage: run_under_x.sh error_box.sh EXE PATTERN [NAME]   (in the build's Wine)
set -u
exe=$1 pattern=$2
name=${3:-$(basename "$exe" .exe)}
. "$(dirname "$0")/../e2e/checks.sh"
. "$(dirname "$0")/../e2e/window_manager.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/error_box.XXXXXX")
program=""
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null; rm -rf "$work"' EXIT
if [ -n "${3:-}" ]; then
    cp "$exe" "$work/$name.exe"
    exe="$work/$name.exe"
fi

start_openbox || finish
"$WINE" "$exe" >"$work/out" 2>&1 &
program=$!
# The box, once it is on screen.
shown() {
    local w
    for w in $(xdotool search --name "^$name\$" 2>/dev/null); do
        xwininfo -id "$w" | grep -q 'Map State: IsViewable' && { box=$w; return 0; }
    done
    return 1
}
box=""
if ! within 600 shown; then
    fail "no error box titled $name within 60 s"
    cat "$work/out"
    finish
fi
echo "ok: an error box, with the program's name as its caption ($name)"
import -window "$box" "$work/box.png" 2>/dev/null
convert "$work/box.png" -colorspace Gray -resize 300% -bordercolor white -border 20 "$work/box_big.png"
text=$(tesseract "$work/box_big.png" - 2>/dev/null | tr -s ' \n' ' ')
check "it says why ($text)" grep -Eq "$pattern" <<<"$text"
check "no window of the form" bash -c "! xdotool search --name '^Turlikon\$' >/dev/null 2>&1"
xdotool windowactivate --sync "$box" key Return 2>/dev/null
if within 100 bash -c "! kill -0 $program 2>/dev/null"; then
    wait "$program"
    status=$?
    check "after OK, the program ends with status 1 ($status)" test "$status" = 1
else
    fail "the program still runs 10 s after OK"
fi
program=""
finish
