#!/bin/bash
# Two screens at different scales, as KDE's X11 session has them
# (QT_SCREEN_SCALE_FACTORS by output name): kwin_wayland headless with two
# virtual outputs side by side, 800 x 900 each, the program on its Xwayland.
# The window's size follows the scale of the screen it is on, also when it
# moves between them, and -geometry's offsets are the display's pixels.
# kwin runs in mount, network and process namespaces of its own, with a
# private /tmp (as in desktop.sh), and ends with the session.
# Usage: mixed_scales.sh path/to/turlikon OUTPUT_DIR
set -eu
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out/stage"
cp "$program" "$out/stage/turlikon"
cp "$here/checks.sh" "$out/stage/"
cat >"$out/stage/session.sh" <<'SESSION'
#!/bin/bash
# kwin's session: the checks, on its Xwayland.
set -u
cd "$(dirname "$0")"
exec >session.log 2>&1  # kwin passes a session's output on to nobody
. ./checks.sh
for _ in $(seq 100); do [ "$(xrandr --listmonitors 2>/dev/null | head -1)" = "Monitors: 2" ] && break; sleep 0.1; done
# The first output at scale 1, the second at 2, by the names that this kwin
# gives them (XWAYLAND0 and XWAYLAND1 on kwin 5).
read -r first second < <(xrandr --listmonitors | awk 'NR > 1 {printf "%s ", $NF}')
export QT_SCREEN_SCALE_FACTORS="$first=1;$second=2" QT_QPA_PLATFORM=xcb
# "W x H at X,Y": the client's size and the frame's place, in the display's pixels.
seen() {
    local x y w h l t
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    read -r _ _ l _ t _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',')
    echo "${w}x$h at $((x - ${l:-0})),$((y - ${t:-0}))"
}
# Waits up to 10 s for the window to be seen as PATTERN (a glob), and says
# how it was seen last.
becomes() {
    local window=$1 pattern=$2 now
    for _ in $(seq 100); do
        now=$(seen "$window")
        [[ $now == $pattern ]] && break
        sleep 0.1
    done
    echo "  (seen: $now)"
    [[ $now == $pattern ]]
}
start() {
    ./turlikon "$@" 2>/dev/null &
    window=$(timeout 15 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
    [ -n "$window" ] || fail "no window for '$*'"
}

start
if [ -n "$window" ]; then
    check "on the screen at scale 1: 170 x 284" becomes "$window" "170x284 at *"
    xdotool windowmove "$window" 900 50
    check "moved to the screen at scale 2: 340 x 568" becomes "$window" "340x568 at *"
    xdotool windowmove "$window" 100 50
    check "back on the screen at scale 1: 170 x 284" becomes "$window" "170x284 at *"
    kill %1; wait
fi
start -geometry +900+100
if [ -n "$window" ]; then
    check "-geometry +900+100, on the screen at scale 2: 340 x 568 at 900,100 ($(seen "$window"))" \
        becomes "$window" "340x568 at 900,100"
    kill %1; wait
fi
finish
SESSION
chmod +x "$out/stage/session.sh"
cd "$out"
own_user=""
[ "$(id -u)" -eq 0 ] || own_user=--map-root-user
# shellcheck disable=SC2016 # expanded inside the namespace
unshare $own_user --mount --net --pid --fork --mount-proc --propagation private -- bash -c '
    set -eu
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    mkdir -m 1777 /tmp/.X11-unix /tmp/.ICE-unix
    mkdir -m 700 /tmp/run /tmp/home
    export HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/run
    # The installed binary carries a file capability that a namespace of
    # our own cannot grant: a copy carries none.
    cp /usr/bin/kwin_wayland /tmp/kwin_wayland
    # Behind the private /tmp, the stage is reached through the current folder.
    cp -r stage /tmp/stage
    timeout 120 dbus-run-session -- /tmp/kwin_wayland --virtual --output-count 2 --width 800 --height 900 \
        --xwayland --socket wl-mixed --exit-with-session /tmp/stage/session.sh >kwin.log 2>&1 || true
    cp /tmp/stage/session.log . 2>/dev/null || true
'
if [ ! -s session.log ]; then
    echo "FAIL: kwin's session said nothing"; tail -20 kwin.log; exit 1
fi
grep -E '^(ok|FAIL)|check|passed' session.log
grep -q '^all checks passed' session.log
