#!/bin/bash
# The whole window frame stays on small and scaled screens, each in an X
# server of its own with openbox; where it fits, at its designed place. It
# stays whole when the screen shrinks under it while it runs (RandR's
# monitor set to a smaller one, as a laptop undocked). A position the user
# gives with -geometry wins over the designed one, still on screen.
# Usage: small_screens.sh path/to/turlikon
set -u
program=$1
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# screen | QT_SCALE_FACTOR | where the frame must be ("designed", "on
# screen", "at X,Y", or "off the corner R,B": that far from the right and
# bottom edges) | the size the screen shrinks to once the window stands still
# | the program's arguments
rows=(
    "640x480|1|on screen||"
    "800x600|2|on screen||"
    "1366x768|1.5|on screen||"
    "1280x1024|3|on screen||"
    "1280x1024|1|designed||"
    "1024x768|1|on screen|640x480|"
    "1024x768|1|on screen|400x300|"
    "1024x768|2|at 300,100||-geometry +300+100"
    "1024x768|1|at 20,30||-geometry=300x300+20+30"
    "1024x768|2|off the corner 10,10||-geometry -10-10"
    "1024x768|1|on screen||-qwindowgeometry +5000+5000"
    "1024x768|1|designed||-geometry 300x200"
)
# Whether two points X,Y are within two pixels of each other: at a scale, the
# frame's size is rounded to whole pixels of the program's.
near() {
    local ax=${1%,*} ay=${1#*,} bx=${2%,*} by=${2#*,}
    [ $(((ax - bx) * (ax - bx))) -le 4 ] && [ $(((ay - by) * (ay - by))) -le 4 ]
}
# One row in an X server of its own, with openbox: the frame as it stands
# still, "x y w h", into $out.
run_row() {
    out=$(RUN_UNDER_X_SCREEN=${screen}x24 "$(dirname "$0")/run_under_x.sh" bash -c '
        . "$6/window_manager.sh"
        start_openbox || exit
        # shellcheck disable=SC2086 # the arguments are meant to split
        QT_SCALE_FACTOR=$2 "$1" $4 >/dev/null 2>"$5" &
        window=$(timeout 10 xdotool search --sync --onlyvisible --name "^Turlikon\$" | head -1)
        [ -n "$window" ] || { echo "no window"; jobs -l >&2; exit; }
        frame() {
            read -r x y w h < <(xwininfo -id "$window" | awk "/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4}
                /Width:/ {w=\$2} /Height:/ {h=\$2} END {print x, y, w, h}")
            read -r _ _ left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | tr -d ",")
            echo $((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) $((h + ${top:-0} + ${bottom:-0}))
        }
        # The window manager decorates, then the program places: wait for
        # the frame to stand still, on a loaded machine too.
        settle() {
            last=""
            for _ in $(seq 30); do sleep 0.3; now=$(frame); [ "$now" = "$last" ] && break; last=$now; done
        }
        settle
        if [ -n "$3" ]; then
            before=$now
            xrandr --setmonitor smaller "${3%x*}/100x${3#*x}/100+0+0" screen >/dev/null
            # The program moves the window once Qt has seen the new screen.
            for _ in $(seq 30); do sleep 0.3; [ "$(frame)" != "$before" ] && break; done
            settle
        fi
        echo "$now"
        kill %2' _ "$program" "$scale" "$shrink" "$arguments" "$work/stderr" "$(dirname "$0")" 2>"$work/server")
}
for row in "${rows[@]}"; do
    IFS='|' read -r screen scale want shrink arguments <<<"$row"
    for attempt in 1 2; do
        run_row
        # The row's own X server dropped the program (seen once in a loaded
        # parallel run, not caused by it): the row runs once more, and says so.
        grep -q "The X11 connection broke" "$work/stderr" && [ "$attempt" = 1 ] || break
        echo "  (the X server went away under '$row': once more)"
    done
    read -r x y w h <<<"$out"
    [ -n "$shrink" ] && screen=$shrink
    width=${screen%x*}; height=${screen#*x}
    what="$screen at scale $scale${shrink:+, shrunk while running}${arguments:+, $arguments}: frame ${w:-?} x ${h:-?} at ${x:-?}, ${y:-?}"
    if [ "$out" = "no window" ] || [ -z "${h:-}" ]; then
        fail "$what: no window"; cat "$work/server" "$work/stderr"
    elif [ "$x" -lt 0 ] || [ "$y" -lt 0 ]; then
        fail "$what lies partly off the screen"
    elif [ $((x + w)) -gt "$width" ] && [ "$x" -ne 0 ]; then
        fail "$what lies partly off the screen, and not at its left edge"
    elif [ $((y + h)) -gt "$height" ] && [ "$y" -ne 0 ]; then
        fail "$what lies partly off the screen, and not at its top edge"
    elif [ "$want" = designed ] && [ "$x,$y" != "233,236" ]; then
        fail "$what, not at its designed 233, 236"
    elif [[ $want == at* ]] && [ "$x,$y" != "${want#at }" ]; then
        fail "$what, not ${want}"
    elif [[ $want == off* ]] && ! near "$((width - x - w)),$((height - y - h))" "${want#off the corner }"; then
        fail "$what, not ${want}"
    else
        echo "ok: $what"
    fi
done
finish
