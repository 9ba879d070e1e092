#!/bin/bash
# The Windows program as a user meets it under Wine, from outside: what the
# executable carries, read back from it; then, in the X server that
# run_under_x.sh gives and with openbox, the window's title, geometry, hints
# and texts (by OCR), Start and Stop by mouse and by keyboard, and the About
# box by F1 and by click: owned, modal, and the window unchanged after OK.
# Runs in the build's Wine (tests/wine/prefix.sh).
# TURLIKON_WINDOW_DPI, a bare window's
# DPI (window_dpi.cpp), tells whether this Wine gives a window the DPI of
# its system.
# Usage: run_under_x.sh window_e2e.sh EXE MANIFEST FORM_DESCRIPTION OBJDUMP
set -u
exe=$1 manifest=$2 form=$3 objdump=$4
here=$(dirname "$0")
. "$here/../e2e/checks.sh"
. "$here/../e2e/window_manager.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/window_e2e.XXXXXX")
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

contains() { [[ "$1" == *"$2"* ]]; }

# --- What the executable carries ---------------------------------------
check "the application manifest, byte for byte" \
    bash -c "wrestool -x --raw --type=24 --name=1 '$exe' | cmp -s - '$manifest'"
check "the form description as RCDATA TFORM1, byte for byte" \
    bash -c "wrestool -x --raw --type=10 --name=TFORM1 '$exe' | cmp -s - '$form'"
wrestool -x --type=14 --name=MAINICON "$exe" >"$work/icon.ico" 2>/dev/null
icons=$(icotool -l "$work/icon.ico" 2>/dev/null)
check "MAINICON: one image, 32 x 32 in 16 colours ($icons)" \
    test "$icons" = "--icon --index=1 --width=32 --height=32 --bit-depth=4 --palette-size=16"
# The small icon: the 16 x 16 image of the desktop icons, pixel for pixel.
wrestool -x --type=14 --name=SMALLICON "$exe" >"$work/small.ico" 2>/dev/null
icotool -x -o "$work/small.png" "$work/small.ico" 2>/dev/null
small=$(compare -metric AE "$work/small.png" "$here/../../res/icons/hicolor/16x16/apps/io.github.turlikon.Turlikon.png" \
    null: 2>&1)
check "SMALLICON: the 16 x 16 desktop icon ($(icotool -l "$work/small.ico" 2>/dev/null); $small pixels differ)" \
    test "$small" = 0
version=$(wrestool -x --raw --type=16 "$exe" | strings -el | tr '\n' ' ')
check "the version resource: Turlikon 1.0.0.0" \
    contains "$version" "FileVersion 1.0.0.0 InternalName turlikon OriginalFilename turlikon.exe ProductName Turlikon"
dlls=$("$objdump" -p "$exe" | sed -n 's/.*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
check "only system DLLs imported ($dlls)" \
    test "$dlls" = "COMCTL32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL "

# --- The window ---------------------------------------------------------
start_openbox || finish
window_of() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
found() { [ -n "$(window_of "$1")" ]; }
# The program started, and its window in $wid once it is on screen; Wine
# starts its own services the first time: seconds, not a fixed wait.
start_program() {
    "$WINE" "$exe" >"$work/out" 2>&1 &
    program=$!
    within 600 found Turlikon || return 1
    wid=$(window_of Turlikon)
    within 50 bash -c "xwininfo -id $wid | grep -q 'Map State: IsViewable'"
}
if ! start_program; then
    fail "no window titled Turlikon within 60 s"
    cat "$work/out"
    finish
fi
echo "ok: a window titled Turlikon"

geometry=$(xwininfo -id "$wid")
width=$(sed -n 's/.*Width: //p' <<<"$geometry")
height=$(sed -n 's/.*Height: //p' <<<"$geometry")
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
check "client 170 x 284 (${width} x ${height})" test "$width x $height" = "170 x 284"
# Wine places the window's own frame at 233, 236, and the client inside it,
# past Windows' border and title bar, whatever frame the window manager adds.
placed() { ((x - 233 >= 1 && x - 233 <= 8 && y - 236 >= 18 && y - 236 <= 40)); }
check "the window at 233, 236: its client at $x, $y" placed
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
fixed_size() { contains "$hints" "minimum size: 170 by 284" && contains "$hints" "maximum size: 170 by 284"; }
check "fixed size: minimum = maximum = 170 by 284" fixed_size
# Motif functions: move (0x4) and close (0x20), no resize, minimise or maximise.
motif=$(xprop -id "$wid" _MOTIF_WM_HINTS | sed 's/.*= //')
check "move and close only, no minimise or maximise ($motif)" test "$(cut -d, -f2 <<<"$motif" | tr -d ' ')" = 0x24
check "the icon, 32 x 32" bash -c "xprop -id $wid _NET_WM_ICON | grep -q 'Icon (32 x 32)'"
small=$(xprop -id "$wid" -notype -f _NET_WM_ICON 32c _NET_WM_ICON |
    python3 "$here/window_icon.py" "$here/../../res/icons/hicolor/16x16/apps/io.github.turlikon.Turlikon.png")
check "the small icon, the 16 x 16 desktop icon ($small pixels differ)" test "$small" = 0

# OCR of a part of the client, scaled to the letter size tesseract reads best.
# The large digit reads best as it is; a button's caption inside its focus
# rectangle, in black and white.
read_text() {  # X Y W H SCALE [tesseract options]
    import -window "$wid" -crop "$3x$4+$1+$2" +repage "$work/part.png" 2>/dev/null
    convert "$work/part.png" -colorspace Gray -resize "$5" ${threshold:+-threshold "$threshold"} \
        -bordercolor white -border 20 "$work/part_big.png"
    tesseract "$work/part_big.png" - "${@:6}" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}
heading() { read_text 0 4 170 26 400%; }
# A thin 1 reads at one size and not another: the first single digit read.
number() {
    local scale digit
    for scale in 100% 50% 150%; do
        digit=$(read_text 50 30 70 112 "$scale" --psm 10 -c tessedit_char_whitelist=0123456789)
        grep -qx '[0-9]' <<<"$digit" && break
    done
    echo "$digit"
}
heading_is() { [[ "$(heading)" == *"$1"* ]]; }
check "the heading reads Turlikon ($(heading))" heading_is Turlikon
check "the number reads 0 ($(number))" test "$(number)" = 0
buttons="$(threshold=60% read_text 18 160 133 33 200% --psm 7) $(threshold=60% read_text 18 216 133 33 200% --psm 7)"
check "the buttons read Start and Stop ($buttons)" test "$buttons" = "Start Stop"
link=$(read_text 110 260 60 20 400%)
check "the link reads [About] ($link)" contains "$link" About

click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
click 84 176  # Start
check "Start by mouse: the heading reads Losowanie..." within 100 heading_is Losowanie
xdotool key Tab key space  # from Start to Stop
check "Stop by Tab and Space: the heading reads Wylosowano:" within 100 heading_is Wylosowano
result=$(number)
check "the result is one of 1 to 6 ($result)" grep -qx '[1-6]' <<<"$result"
xdotool key shift+Tab key space  # back to Start
check "Start by Shift+Tab and Space" within 100 heading_is Losowanie
click 84 232  # Stop
check "Stop by mouse" within 100 heading_is Wylosowano
result=$(number)
check "the result is one of 1 to 6 ($result)" grep -qx '[1-6]' <<<"$result"


# The About box, owned by the window and modal: a click on Start while it
# is open changes nothing, and after OK the window is as it was.
about() {
    local how=$1
    if ! within 100 found "Turlikon v.1.0"; then
        fail "$how: no About box titled 'Turlikon v.1.0'"
        return
    fi
    local box
    box=$(window_of "Turlikon v.1.0")
    check "$how: the About box is the window's own" \
        bash -c "xprop -id $box WM_TRANSIENT_FOR | grep -qi '$(printf '0x%x' "$wid")'"
    click 84 176
    xdotool windowactivate --sync "$box" key Return 2>/dev/null
    check "$how: OK closes it" within 100 bash -c "! xdotool search --name '^Turlikon v.1.0\$' >/dev/null"
    local now
    now="$(heading) $(number)"
    check "$how: modal, and the window unchanged after OK ($now)" contains "$now" "Wylosowano: $result"
}
xdotool windowactivate --sync "$wid" key F1 2>/dev/null
about "F1"
xdotool windowactivate --sync "$wid" 2>/dev/null
click 137 270  # [About]
about "a click on [About]"

# From the keyboard alone: Start focused, F1, three more F1 in the box,
# which would each stack one more box over it, Return; then Space presses
# Start, which has the focus again. The keys come in order: once Space is
# seen to start a draw, each F1 before it has done what it does.
boxes() { xdotool search --name '^Turlikon v.1.0$' 2>/dev/null | wc -l; }
xdotool windowactivate --sync "$wid" key shift+Tab 2>/dev/null  # from Stop, which the click left focused
xdotool key F1
if within 100 found "Turlikon v.1.0"; then
    xdotool windowactivate --sync "$(window_of "Turlikon v.1.0")" key F1 key F1 key F1 key Return 2>/dev/null
    within 100 bash -c "! xdotool search --onlyvisible --name '^Turlikon v.1.0\$' >/dev/null"
    xdotool key space
    check "after the box, Space presses Start, which had the focus" within 100 heading_is Losowanie
    # Shown or hidden: Wine unmaps a box that others were stacked over.
    check "F1 three times in the About box, then Return, leaves no box ($(boxes))" test "$(boxes)" = 0
    xdotool key Tab key space
    check "and Tab, Space stop it" within 100 heading_is Wylosowano
else
    fail "Shift+Tab, F1: no About box"
fi

# Closed as a window manager closes it (WM_DELETE_WINDOW), it ends with
# status 0.
wmctrl -i -c "$wid"
if within 100 bash -c "! kill -0 $program 2>/dev/null"; then
    wait "$program"
    check "closing the window ends the program with status 0" test $? = 0
else
    fail "the program still runs 10 s after its window was closed"
fi
program=""

# At 144 DPI, as a user sets it for the screen: the window and its texts
# half as large again, from the text height its font has there.
"$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
bare=$([ -n "${TURLIKON_WINDOW_DPI:-}" ] && "$WINE" "$TURLIKON_WINDOW_DPI" 2>/dev/null | tr -d '\r')
wine_dpi=""
# Windows gives a per-monitor-aware window its monitor's DPI, here the
# system's. A Wine that does not (Wine 10 says 96 where the system and its
# fonts are at 144) sizes the window by the two at once, a bare window as
# much as the program's: there the window is Wine's, and only its start,
# its texts and its keys are judged.
if [[ "$bare" =~ ^window\ ([0-9]+)\ system\ ([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" != "${BASH_REMATCH[2]}" ]; then
    wine_dpi="${BASH_REMATCH[1]} DPI for a bare window where the system has ${BASH_REMATCH[2]}"
    echo "known: at 144 DPI this Wine gives $wine_dpi; the window's size is not judged"
fi
if start_program; then
    heading() { read_text 0 6 255 39 300%; }
    check "at 144 DPI, the heading reads Turlikon ($(heading))" heading_is Turlikon
    if [ -z "$wine_dpi" ]; then
        geometry=$(xwininfo -id "$wid")
        size="$(sed -n 's/.*Width: //p' <<<"$geometry") x $(sed -n 's/.*Height: //p' <<<"$geometry")"
        check "at 144 DPI, client 255 x 426 ($size)" test "$size" = "255 x 426"
        click 126 264  # Start
        check "at 144 DPI, Start by mouse" within 100 heading_is Losowanie
    else
        xdotool windowactivate --sync "$wid" 2>/dev/null
        xdotool key space  # on Start, which has the focus
        check "at 144 DPI, Start by Space" within 100 heading_is Losowanie
    fi
    wmctrl -i -c "$wid"
    within 100 bash -c "! kill -0 $program 2>/dev/null"
else
    fail "at 144 DPI, no window titled Turlikon within 60 s"
fi
"$WINE" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
program=""
finish
