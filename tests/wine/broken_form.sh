#!/bin/bash
# A program whose form description cannot be read, under Wine: the standard
# error box, with the program's name as its caption and the line and word
# that failed, and no window of the form; after OK, status 1.
# Usage: run_under_x.sh broken_form.sh EXE   (in the build's Wine)
set -u
exe=$1
name=$(basename "$exe" .exe)
. "$(dirname "$0")/../e2e/checks.sh"
. "$(dirname "$0")/../e2e/window_manager.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/broken_form.XXXXXX")
program=""
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null; rm -rf "$work"' EXIT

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
echo "ok: an error box, with the program's name as its caption"
import -window "$box" "$work/box.png" 2>/dev/null
convert "$work/box.png" -colorspace Gray -resize 300% -bordercolor white -border 20 "$work/box_big.png"
text=$(tesseract "$work/box_big.png" - 2>/dev/null | tr -s ' \n' ' ')
# OCR may read a colon as a semicolon.
check "it names the line and the word ($text)" grep -q "Unit1\.dfm.66. unknown property .Captoin" <<<"$text"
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
