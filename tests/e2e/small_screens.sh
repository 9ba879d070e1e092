#!/bin/bash
# The whole window frame stays on small and scaled screens, each in an X
# server of its own with openbox; where it fits, at its designed place.
# Usage: small_screens.sh path/to/turlikon
set -u
program=$1
here=$(dirname "$0")
failures=0

# screen | QT_SCALE_FACTOR | where the frame must be ("designed", or "on screen")
rows=(
    "640x480|1|on screen"
    "800x600|2|on screen"
    "1366x768|1.5|on screen"
    "1280x1024|3|on screen"
    "1280x1024|1|designed"
)
for row in "${rows[@]}"; do
    IFS='|' read -r screen scale want <<<"$row"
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
        last=""
        for _ in $(seq 30); do sleep 0.3; now=$(frame); [ "$now" = "$last" ] && break; last=$now; done
        echo "$now"
        kill %2' _ "$program" "$scale")
    read -r x y w h <<<"$out"
    width=${screen%x*}; height=${screen#*x}
    what="$screen at scale $scale: frame $w x $h at $x, $y"
    if [ "$out" = "no window" ] || [ -z "${h:-}" ]; then
        echo "FAIL: $screen at scale $scale: no window"; failures=$((failures + 1))
    elif [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$width" ] || [ $((y + h)) -gt "$height" ]; then
        echo "FAIL: $what lies partly off the screen"; failures=$((failures + 1))
    elif [ "$want" = designed ] && [ "$x,$y" != "233,236" ]; then
        echo "FAIL: $what, not at its designed 233, 236"; failures=$((failures + 1))
    else
        echo "ok: $what"
    fi
done
[ $failures -eq 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
exit $((failures > 0))
