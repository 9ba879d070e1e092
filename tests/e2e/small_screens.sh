#!/bin/bash
# The whole window frame stays on small and scaled screens, each in an X
# server of its own with openbox; where it fits, at its designed place. It
# stays whole when the screen shrinks under it while it runs (RandR's
# monitor set to a smaller one, as a laptop undocked).
# Usage: small_screens.sh path/to/turlikon
set -u
program=$1
. "$(dirname "$0")/checks.sh"

# screen | QT_SCALE_FACTOR | where the frame must be ("designed", or "on
# screen") | the size the screen shrinks to once the window stands still
rows=(
    "640x480|1|on screen|"
    "800x600|2|on screen|"
    "1366x768|1.5|on screen|"
    "1280x1024|3|on screen|"
    "1280x1024|1|designed|"
    "1024x768|1|on screen|640x480"
    "1024x768|1|on screen|400x300"
)
for row in "${rows[@]}"; do
    IFS='|' read -r screen scale want shrink <<<"$row"
    out=$(xvfb-run --auto-servernum --server-args="-screen 0 ${screen}x24 -nolisten tcp" bash -c '
        openbox >/dev/null 2>&1 &
        for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
        sleep 1
        QT_SCALE_FACTOR=$2 "$1" >/dev/null 2>&1 &
        window=$(timeout 10 xdotool search --sync --onlyvisible --name "^Turlikon\$" | head -1)
        [ -n "$window" ] || { echo "no window"; exit; }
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
        kill %2' _ "$program" "$scale" "$shrink")
    read -r x y w h <<<"$out"
    [ -n "$shrink" ] && screen=$shrink
    width=${screen%x*}; height=${screen#*x}
    what="$screen at scale $scale${shrink:+, shrunk while running}: frame ${w:-?} x ${h:-?} at ${x:-?}, ${y:-?}"
    if [ "$out" = "no window" ] || [ -z "${h:-}" ]; then
        fail "$what: no window"
    elif [ "$x" -lt 0 ] || [ "$y" -lt 0 ]; then
        fail "$what lies partly off the screen"
    elif [ $((x + w)) -gt "$width" ] && [ "$x" -ne 0 ]; then
        fail "$what lies partly off the screen, and not at its left edge"
    elif [ $((y + h)) -gt "$height" ] && [ "$y" -ne 0 ]; then
        fail "$what lies partly off the screen, and not at its top edge"
    elif [ "$want" = designed ] && [ "$x,$y" != "233,236" ]; then
        fail "$what, not at its designed 233, 236"
    else
        echo "ok: $what"
    fi
done
finish
