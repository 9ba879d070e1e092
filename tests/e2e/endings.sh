#!/bin/bash
# How the real program ends when its display goes away under it: the X server
# killed, or its window killed with xkill, while idle, while drawing (started
# with the pointer, so that a button has focus) and with the About box open.
# Each time it must end with status 1 and Qt's own line, never a crash.
# Each row runs in an X server of its own. Usage: endings.sh path/to/turlikon
set -u
program=$1
work=$(mktemp -d)
server_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/checks.sh"

# A window by its exact title, within 20 s.
find_window() { timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
grab_number() { import -window "$window" -crop 60x110+55+30 +repage "$1" 2>/dev/null; }
number_moves() {
    grab_number "$work/a.png"
    for _ in $(seq 50); do
        grab_number "$work/b.png"
        [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)" != 0 ] && return 0
    done
    return 1
}

run_row() {
    local how=$1 state=$2
    # A server that could not take the display it picked, beside the suite's
    # other servers starting, exits without naming one: start another.
    for _ in 1 2 3; do
        : >"$work/display"
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
        server_pid=$!
        for _ in $(seq 100); do [ -s "$work/display" ] || ! kill -0 $server_pid 2>/dev/null && break; sleep 0.1; done
        [ -s "$work/display" ] && break
        kill $(jobs -p) 2>/dev/null; wait 2>/dev/null  # only if it still runs
    done
    export DISPLAY=:$(cat "$work/display")
    # No session bus here: nothing for the accessibility bridge to start.
    env -u DBUS_SESSION_BUS_ADDRESS "$program" 2>"$work/err" &
    app_pid=$!
    window=$(find_window Turlikon)
    if [ -z "$window" ]; then
        fail "$how, $state: the window did not appear"
    else
        case $state in
        drawing)
            xdotool mousemove --window "$window" 85 176 click 1
            number_moves || fail "$how, $state: the number does not change after Start"
            ;;
        about)
            xdotool mousemove --window "$window" 137 270 click 1
            [ -n "$(find_window 'Turlikon v.1.0')" ] || fail "$how, $state: the About box did not open"
            ;;
        esac
        case $how in
        "the X server killed") kill "$server_pid" ;;
        "the window killed with xkill") xkill -id "$window" >/dev/null 2>&1 ;;
        esac
    fi
    timeout 20 tail --pid="$app_pid" -f /dev/null
    if kill -0 "$app_pid" 2>/dev/null; then
        fail "$how, $state: still running 20 s later"
        kill -9 "$app_pid"
    fi
    wait "$app_pid"
    local status=$?
    app_pid=
    local line
    line=$(grep -m1 '^The X11 connection broke' "$work/err")
    if [ "$status" != 1 ]; then
        fail "$how, $state: exit status $status, not 1"; cat "$work/err"
    elif [ -z "$line" ]; then
        fail "$how, $state: no 'The X11 connection broke' line on stderr"; cat "$work/err"
    else
        echo "ok: $how, $state: status 1, '$line'"
    fi
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=
}

for how in "the X server killed" "the window killed with xkill"; do
    for state in idle drawing about; do run_row "$how" "$state"; done
done
finish
