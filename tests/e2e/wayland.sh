#!/bin/bash
# The real program on Wayland: weston 10 with its X11 backend, nested in the
# caller's X server for a real seat (its headless backend has none), with
# Qt's Wayland platform. Keys and clicks go through xdotool into weston's
# window, what shows through weston-screenshooter and OCR, what the program
# asks of the compositor through WAYLAND_DEBUG.
# Usage: wayland.sh path/to/turlikon   (DISPLAY must be set)
set -u
program=$1
work=$(mktemp -d)
# Only what still runs: a pid already ended may belong to another process by
# now, such as another test's X server.
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=turlikon-test
weston --backend=x11-backend.so --socket=$WAYLAND_DISPLAY --width=800 --height=600 --debug --idle-time=0 \
    >"$work/weston.log" 2>&1 &
weston=$!
# Ready once its output's window is up in the X server: the socket comes first.
for _ in $(seq 100); do xdotool search --onlyvisible --class 'Weston Compositor' >/dev/null 2>&1 && break; sleep 0.1; done
WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland "$program" 2>"$work/protocol.log" &
app=$!
# Shown once the surface, its size fixed, has a buffer.
shown() { grep -q 'set_max_size' "$1" 2>/dev/null && grep -q 'wl_surface[@#][0-9]*\.attach(wl_buffer[@#]' "$1"; }
for _ in $(seq 100); do shown "$work/protocol.log" && break; sleep 0.1; done

check "set_app_id names the desktop entry" grep -q 'xdg_toplevel[@#][0-9]*\.set_app_id("io.github.turlikon.Turlikon")' "$work/protocol.log"
min=$(grep -o 'set_min_size([0-9]*, [0-9]*)' "$work/protocol.log" | tail -1 | grep -o '[0-9]*, [0-9]*')
max=$(grep -o 'set_max_size([0-9]*, [0-9]*)' "$work/protocol.log" | tail -1 | grep -o '[0-9]*, [0-9]*')
check "fixed size: min = max ($min; $max)" test -n "$min" -a "$min" = "$max"

shot() {  # a screenshot of weston's output into $work/$1.png
    rm -f "$work"/wayland-screenshot-*.png
    (cd "$work" && weston-screenshooter >/dev/null 2>&1)
    mv "$work"/wayland-screenshot-*.png "$work/$1.png" 2>/dev/null
}
# Where OCR finds a word in a shot: x y width height of its box; the lowest
# where there are more (the heading's "Turlikon" is below the title bar's).
find_word() {
    tesseract "$work/$1.png" - tsv 2>/dev/null | awk -F'\t' -v w="$2" '$12 == w {found = $7 " " $8 " " $9 " " $10}
        END {if (found != "") print found}'
}
read_region() {  # shot x y w h: the text there, scaled up for OCR
    convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace Gray -resize 400% "$work/region.png"
    tesseract "$work/region.png" - --psm 7 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# weston shows a new window with an animation (one shot caught it half
# faded into the background): until its words can be read, shot again.
hx= ax=
for _ in $(seq 40); do
    shot ready
    read -r hx hy _ _ < <(find_word ready Turlikon)
    read -r ax ay aw ah < <(find_word ready '[About]')
    [ -n "${hx:-}" ] && [ -n "${ax:-}" ] && break
    sleep 0.25
done
check "the screenshot shows the window" test -f "$work/ready.png"
check "the window shows its heading and [About] (${hx:-?},${hy:-?}; ${ax:-?},${ay:-?})" test -n "${hx:-}" -a -n "${ax:-}"
[ -n "${hx:-}" ] && [ -n "${ax:-}" ] || exit 1
heading() { shot now; read_region now $((hx - 20)) $((hy - 6)) 150 26; }
eventually() {  # what, expected heading
    local seen
    for _ in $(seq 10); do seen=$(heading); grep -q "$2" <<<"$seen" && { echo "ok: $1"; return; }; sleep 0.3; done
    fail "$1 (the heading reads '$seen')"
}

# A search can fail outright on a window that goes as it looks: look again.
screen=""
for _ in $(seq 20); do
    screen=$(xdotool search --onlyvisible --class 'Weston Compositor' 2>/dev/null | head -1)
    [ -n "$screen" ] && break; sleep 0.2
done
[ -n "$screen" ] || { echo "FAIL: weston's window is not to be found"; exit 1; }
xdotool windowactivate --sync "$screen" 2>/dev/null
# Weston takes the pointer from the moment it enters its window: from outside.
# The X server hands weston each event in order, and weston its client.
xdotool mousemove 1015 760
xdotool mousemove --window "$screen" 700 500
xdotool key space
eventually "Space on the focused Start starts a draw" "Losowanie"
xdotool key Tab space
eventually "Tab, then Space on Stop stops it" "Wylosowano"
xdotool key Tab Return
eventually "Tab back to Start, and Enter starts a draw" "Losowanie"
xdotool key Tab KP_Enter
eventually "Tab, then keypad Enter on Stop stops it" "Wylosowano"

screen_text() { shot now; convert "$work/now.png" -colorspace Gray -resize 200% png:- | tesseract - - 2>/dev/null | tr -s ' \n' ' '; }
about_shown() { for _ in $(seq 10); do grep -q "wersja 1.0" <<<"$(screen_text)" && return 0; sleep 0.3; done; return 1; }
about_gone() { for _ in $(seq 10); do grep -q "wersja 1.0" <<<"$(screen_text)" || return 0; sleep 0.3; done; return 1; }
xdotool mousemove --window "$screen" $((ax + aw / 2)) $((ay + ah / 2)) click 1
check "[About] opens the box" about_shown
xdotool key Return
check "Return closes the box" about_gone

kill $app; wait $app 2>/dev/null

# Weston offers no server-side decorations, and an X server is there: unless
# the user chooses, the program goes to X to be framed by its window manager.
shown_on() {  # where the program started with these arguments shows its window: x, wayland or nowhere
    local where=nowhere
    WAYLAND_DEBUG=1 "$program" "$@" 2>"$work/chosen.log" &
    app=$!
    for _ in $(seq 100); do
        xdotool search --name '^Turlikon$' >/dev/null 2>&1 && { where=x; break; }
        grep -q 'set_app_id' "$work/chosen.log" && { where=wayland; break; }
        sleep 0.1
    done
    kill $app; wait $app 2>/dev/null
    echo $where
}
check "with no decorations from the compositor, the program goes to X" test "$(shown_on)" = x
check "-platform wayland keeps it a Wayland client" test "$(shown_on -platform wayland)" = wayland
check "-platform=wayland too" test "$(shown_on -platform=wayland)" = wayland

kill $weston; wait $weston 2>/dev/null

# A weston that goes idle after 2 s without input locks and blanks its
# screen and stops giving frames: the draw then sleeps, its ticks counted by
# the clock. (Back in sight, the X11 run shows, it draws on at once.)
weston --backend=x11-backend.so --socket=$WAYLAND_DISPLAY --width=800 --height=600 --idle-time=2 \
    >"$work/weston-idle.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland "$program" 2>"$work/idle-protocol.log" &
app=$!
for _ in $(seq 100); do grep -q 'set_app_id' "$work/idle-protocol.log" 2>/dev/null && break; sleep 0.1; done
screen=""
for _ in $(seq 20); do
    screen=$(xdotool search --onlyvisible --class 'Weston Compositor' 2>/dev/null | tail -1)
    [ -n "$screen" ] && break; sleep 0.2
done
xdotool windowactivate --sync "$screen" 2>/dev/null
frames() { grep -c 'wl_callback[@#][0-9]*\.done' "$work/idle-protocol.log"; }
main_wakeups() { awk '$1 == "voluntary_ctxt_switches:" {print $2}' /proc/$app/task/$app/status; }
drawing() {  # frames keep coming: the draw has started
    local before; before=$(frames); sleep 0.5; [ "$(frames)" -gt $((before + 5)) ]
}
# Space again only where two seconds of looking saw no draw begin: weston
# may take the first key to focus its window.
for _ in $(seq 5); do
    xdotool mousemove --window "$screen" 400 300 key space
    for _ in 1 2 3 4; do drawing && break 2; done
done
check "Space starts a draw, paced by weston's frames" drawing
asleep() {  # within ten spells of a second, one with no frame and at most one wake-up
    for _ in $(seq 10); do
        local frames_before wakes_before; frames_before=$(frames); wakes_before=$(main_wakeups); sleep 1
        woke=$(($(main_wakeups) - wakes_before))
        [ "$(frames)" = "$frames_before" ] && [ "$woke" -le 1 ] && return 0
    done
    false
}
check "weston idle, no frames: the draw sleeps, at most one wake-up a second" asleep
echo "  (woke $woke times in the last second)"

[ $failures -eq 0 ] || tail -5 "$work/weston.log"
finish
