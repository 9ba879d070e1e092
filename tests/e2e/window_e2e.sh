#!/bin/bash
# Drives the real executable in a real X server with a window manager, as a
# user would: clicks and keys through xdotool, what shows through screenshots,
# OCR and the window's X properties.
# Usage: window_e2e.sh path/to/turlikon [screenshot.png]   (DISPLAY must be set)
set -u
program=$1
screenshot=${2:-}
work=$(mktemp -d)
# Only what still runs: a pid already ended may belong to another process by
# now, such as another test's X server.
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"
# Like check, but gives a slow machine up to 3 s to get there.
eventually() {
    local what=$1; shift
    for _ in $(seq 15); do "$@" && { echo "ok: $what"; return; }; sleep 0.2; done
    fail "$what"
}
number_is() { [ "$(number)" = "$1" ]; }
result_shown() { result=$(number); grep -qx '[1-6]' <<<"$result"; }
heading_is() { local seen; seen=$(heading); [ "$seen" = "$1" ] || { echo "  (heading reads '$seen')"; false; }; }

. "$(dirname "$0")/window_manager.sh"
start_openbox || exit 1

start_program() {
    "$program" >"$work/stdout" 2>"$work/stderr" &
    app_pid=$!
    window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
    [ -n "$window" ] || { echo "the window did not appear"; cat "$work/stderr"; exit 1; }
    # Mapped, and then framed by openbox, which says so last.
    for _ in $(seq 100); do xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && break; sleep 0.1; done
}

# Crops a region of the main window (client coordinates) to a PNG.
grab() { import -window "$window" -crop "$2" +repage "$1"; }
# OCR of a region, scaled to the letter size tesseract reads best; prints the
# text on one line.
read_text() {
    grab "$work/ocr.png" "$1"
    convert "$work/ocr.png" -colorspace Gray -resize "$2" ${threshold:+-threshold "$threshold"} -bordercolor white -border 20 "$work/ocr_scaled.png"
    tesseract "$work/ocr_scaled.png" - "${@:3}" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}
number() { threshold=60% read_text 60x110+55+30 40% --psm 10 -c tessedit_char_whitelist=0123456789; }
heading() { read_text 130x22+20+6 400% --psm 7; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# A region as it stands still: two grabs in a row alike (the pointer's last
# move may still be repainting a button).
grab_still() {
    grab "$1" "$2"
    for _ in $(seq 20); do
        grab "$work/still.png" "$2"
        same_image "$1" "$work/still.png" && return 0
        cp "$work/still.png" "$1"
    done
}
same_image() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

start_program

# The window as the window manager sees it.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
check "fixed size: minimum = maximum = 170 by 284" \
    grep -q "minimum size: 170 by 284" <<<"$hints"
grep -q "maximum size: 170 by 284" <<<"$hints" || fail "maximum size is not 170 by 284"
read -r _ _ mwm_flags mwm_functions mwm_decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | tr -d ',')
check "no minimize or maximize in _MOTIF_WM_HINTS" \
    test $(( (mwm_functions & 0x18) | (mwm_decorations & 0x60) )) -eq 0 -a $(( mwm_flags & 3 )) -eq 3
for property in _KDE_NET_WM_DESKTOP_FILE _GTK_APPLICATION_ID; do
    check "$property names the desktop entry" \
        grep -qx "$property = \"io.github.turlikon.Turlikon\"" <<<"$(xprop -id "$window" -notype $property)"
done
icon=$(xprop -id "$window" -notype _NET_WM_ICON | head -1)
check "_NET_WM_ICON is 32 x 32" grep -q "Icon (32 x 32)" <<<"$icon"
geometry() {  # x,y,width,height of the client area on the screen
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                                  /Width:/ {w=$2} /Height:/ {h=$2} END {print x "," y "," w "," h}'
}
IFS=, read -r x y width height < <(geometry)
read -r _ _ frame_left _ frame_top _ < <(xprop -id "$window" _NET_FRAME_EXTENTS | tr -d ',')
check "the frame sits at 233, 236 and the client is 170 x 284" \
    test "$((x - frame_left)),$((y - frame_top)),$width,$height" = "233,236,170,284"
# Openbox takes requests in order: once a move asked after the resize is
# done, so is the resize.
xdotool windowsize "$window" 400 500
xdotool windowmove --sync "$window" 240 240 && xdotool windowmove --sync "$window" $((x - frame_left)) $((y - frame_top))
IFS=, read -r _ _ width height < <(geometry)
check "cannot be resized" test "$width,$height" = "170,284"

# The form holds a TXPManifest, so the shipped program draws themed
# controls: Start shades from light at its top to darker at its bottom,
# where the classic style paints it flat.
red_at() { import -window "$window" -crop "1x1+$1+$2" +repage -format '%[fx:int(255*r)]' info:; }
top_red=$(red_at 84 154); bottom_red=$(red_at 84 198)
check "Start is drawn in the themed style (red $top_red at its top, $bottom_red at its bottom)" \
    test $((top_red - bottom_red)) -gt 8

# Ready.
check "caption reads Turlikon" test "$(xdotool getwindowname "$window")" = "Turlikon"
eventually "heading reads Turlikon" heading_is "Turlikon"
eventually "number reads 0" number_is 0

# Nothing changes on screen before the first press: no thread wakes.
all_wakeups() { cat /proc/$app_pid/task/*/status | awk '$1 == "voluntary_ctxt_switches:" { s += $2 } END { print s }'; }
quiet() {  # within five spells of 2 s, one with no wake-up at all
    for _ in $(seq 5); do
        local before; before=$(all_wakeups); sleep 2; woke=$(($(all_wakeups) - before))
        [ "$woke" -eq 0 ] && return 0
    done
    false
}
check "ready, before any press, the program does not wake" quiet
echo "  (woke $woke times in 2 s)"

# The keyboard: Start has the focus, Tab moves to Stop, Space clicks.
xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key space
eventually "Space on the focused Start starts a draw" heading_is "Losowanie..."
# Any one look may find the number it saw before: one in six. Ten looks that
# all find it are a number that stands still.
number_changes() {
    grab "$work/run_first.png" 60x110+55+30
    for _ in $(seq 10); do
        grab "$work/run_next.png" 60x110+55+30
        same_image "$work/run_first.png" "$work/run_next.png" || return 0
    done
    false
}
check "the number changes while drawing" number_changes

# Minimised while drawing, nobody can see a frame: the main thread sleeps,
# but for a wake a second that keeps the count whole. Restored, it draws on.
main_wakeups() { awk '$1 == "voluntary_ctxt_switches:" {print $2}' /proc/$app_pid/task/$app_pid/status; }
hidden() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
sleeps() {  # within five spells of 2 s, one with at most 3 wake-ups
    for _ in $(seq 5); do
        local before; before=$(main_wakeups); sleep 2; woke=$(($(main_wakeups) - before))
        [ "$woke" -le 3 ] && return 0
    done
    false
}
xdotool windowminimize --sync "$window"
eventually "minimised, the window is hidden" hidden
check "minimised, the main thread sleeps: at most 3 wake-ups in 2 s" sleeps
echo "  (woke $woke times in 2 s)"
xdotool windowactivate --sync "$window" 2>/dev/null
check "restored, the number changes again" number_changes
xdotool key Tab space
eventually "Tab, then Space on Stop stops it" heading_is "Wylosowano:"
xdotool key Tab space
eventually "Tab from Stop skips the labels, back to Start" heading_is "Losowanie..."
xdotool key Tab space
eventually "the result is a number from 1 to 6" result_shown
stays() {  # ten grabs in a row alike: a number that still changed would differ in one of them
    grab "$work/stopped1.png" 170x284+0+0
    for _ in $(seq 10); do
        grab "$work/stopped2.png" 170x284+0+0
        same_image "$work/stopped1.png" "$work/stopped2.png" || return 1
    done
}
check "the result stays on show" stays

# The mouse: Start and Stop.
click 85 176
eventually "clicking Start draws" heading_is "Losowanie..."
click 85 232
eventually "clicking Stop shows the result" heading_is "Wylosowano:"
[ -n "$screenshot" ] && grab "$screenshot" 170x284+0+0

# Over repeated clicks, Stop gives every number from 1 to 6. Each click
# misses a given number one time in six: 150 clicks miss one of them with a
# chance of about 1 in 10^11, and the loop ends once all six are in.
seen=""
for _ in $(seq 150); do
    click 85 176
    within 30 heading_is "Losowanie..." >/dev/null  # quietly, within 3 s
    click 85 232
    within 30 heading_is "Wylosowano:" >/dev/null
    n=$(number)
    grep -qx '[1-6]' <<<"$n" && ! grep -q "$n" <<<"$seen" && seen="$seen$n"
    [ ${#seen} = 6 ] && break
done
check "Stop gives every number from 1 to 6 over repeated clicks (seen: $(grep -o . <<<"$seen" | sort | tr -d '\n'))" \
    test ${#seen} = 6

# The About box, and the window exactly as before it (the pointer rests on
# [About] for both pictures, so that no button is lit by it).
xdotool mousemove --window "$window" 137 270
grab_still "$work/before_about.png" 170x284+0+0
click 137 270
about=$(timeout 5 xdotool search --sync --onlyvisible --name '^Turlikon v\.1\.0$' | head -1)
check "[About] opens the box 'Turlikon v.1.0'" test -n "$about"
gone() { ! xdotool search --onlyvisible --name '^Turlikon v\.1\.0$' >/dev/null; }
if [ -n "$about" ]; then
    import -window "$about" "$work/about.png"
    convert "$work/about.png" -colorspace Gray -resize 200% "$work/about_big.png"
    about_text=$(tesseract "$work/about_big.png" - 2>/dev/null | tr -s ' \n' ' ')
    check "the box names the program and its version" grep -q "Turlikon, wersja 1.0" <<<"$about_text"
    check "with the box open, the program does not wake" quiet
    echo "  (woke $woke times in 2 s)"
    xdotool windowactivate --sync "$about" 2>/dev/null; xdotool key Return
    eventually "OK closes the box" gone
fi
grab_still "$work/after_about.png" 170x284+0+0
check "after the box the window is exactly as before" same_image "$work/before_about.png" "$work/after_about.png"
# The keyboard's way to it: F1, the window's help key.
xdotool windowactivate --sync "$window" 2>/dev/null; xdotool key F1
about=$(timeout 5 xdotool search --sync --onlyvisible --name '^Turlikon v\.1\.0$' | head -1)
check "F1 opens the box too" test -n "$about"
[ -n "$about" ] && { xdotool windowactivate --sync "$about" 2>/dev/null; xdotool key Return; }
eventually "and Return closes it" gone

# Closing while a draw runs ends the program at once, asking nothing.
click 85 176
xdotool windowactivate --sync "$window" 2>/dev/null; xdotool key alt+F4
for _ in $(seq 20); do kill -0 $app_pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $app_pid 2>/dev/null; then
    fail "the program still runs 2 s after its window was closed"
else
    wait $app_pid
    check "closing the window mid-draw ends the program with status 0" test $? -eq 0
fi

# At twice the scale the window fills twice the device pixels each way.
QT_SCALE_FACTOR=2 "$program" >/dev/null 2>&1 &
app_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
size_is() { IFS=, read -r _ _ width height < <(geometry); [ "$width,$height" = "$1" ]; }
eventually "with QT_SCALE_FACTOR=2 the window is 340 x 568 device pixels" size_is 340,568
kill $app_pid 2>/dev/null; wait $app_pid 2>/dev/null

# A style the user chooses wins over the desktop's: the classic one paints
# Start flat, where the themed one shades it.
for choice in "-style Windows" "-style=windows" "QT_STYLE_OVERRIDE=Windows"; do
    case $choice in
    -*) "$program" $choice >/dev/null 2>&1 & ;;
    *) env "$choice" "$program" >/dev/null 2>&1 & ;;
    esac
    app_pid=$!
    window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
    flat() {
        top_red=$(red_at 84 154); bottom_red=$(red_at 84 198)
        [ "$top_red" = "$bottom_red" ] && [ -n "$top_red" ]
    }
    eventually "$choice: Start is drawn flat, in the classic style" flat
    kill $app_pid 2>/dev/null; wait $app_pid 2>/dev/null
done

finish
