#!/bin/bash
# docs/windows.md's pictures of the Windows program, taken under Wine with
# the frames that Wine itself draws, as Windows does: no window manager's
# buttons, which would not follow the window's own (close alone). After a
# draw, and with the About box open over the window.
# Runs in a Wine prefix of its own (WINEPREFIX, HOME), in the X server
# that run_under_x.sh gives. Usage: run_under_x.sh windows-pictures.sh EXE DOCS
set -eu
exe=$1 docs=$2
here=$(dirname "$0")
. "$here/../tests/e2e/checks.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/windows-pictures.XXXXXX")
program=""
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; rm -rf "$work"' EXIT
# Windows that the X server's window manager does not manage: Wine draws
# their captions and borders.
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
"$WINE" "$exe" >/dev/null 2>&1 &
program=$!
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
shown() { [ -n "$(window_of "$1")" ]; }
within 600 shown Turlikon || { echo "no window titled Turlikon" >&2; exit 1; }
wid=$(window_of Turlikon)
heading_is() {  # TEXT: whether the heading, below Wine's caption, reads it
    import -window "$wid" -crop 170x26+3+26 +repage "$work/h.png" 2>/dev/null
    convert "$work/h.png" -colorspace Gray -resize 400% "$work/hb.png"
    tesseract "$work/hb.png" - 2>/dev/null | grep -q "$1"
}
# Start has the focus.
xdotool windowactivate --sync "$wid" key space 2>/dev/null || xdotool key space
within 100 heading_is Losowanie || { echo "Space did not start a draw" >&2; exit 1; }
xdotool key Tab key space
# OCR may read its W as a V.
within 100 heading_is losowano || { echo "Tab, Space did not stop it" >&2; exit 1; }
# A picture of windows, with a margin of the screen around them.
picture() {  # FILE WINDOW...
    local file=$1 x0=99999 y0=99999 x1=0 y1=0 g x y w h
    shift
    for window in "$@"; do
        g=$(xwininfo -id "$window")
        x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$g") y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$g")
        w=$(sed -n 's/.*Width: //p' <<<"$g") h=$(sed -n 's/.*Height: //p' <<<"$g")
        ((x < x0)) && x0=$x; ((y < y0)) && y0=$y
        ((x + w > x1)) && x1=$((x + w)); ((y + h > y1)) && y1=$((y + h))
    done
    import -window root -crop "$((x1 - x0 + 16))x$((y1 - y0 + 16))+$((x0 - 8))+$((y0 - 8))" +repage "$file"
}
picture "$docs/windows-draw.png" "$wid"
xdotool key F1
within 100 shown "Turlikon v.1.0"
box=$(window_of "Turlikon v.1.0")
picture "$docs/windows-about.png" "$wid" "$box"
xdotool key Return
echo "windows-draw.png and windows-about.png in $docs"
