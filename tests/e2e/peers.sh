#!/bin/bash
# Every peer the program meets as it starts, failing each way it can:
# silent (accepts, never answers), stopped (SIGSTOP), hanging up, speaking
# garbage, gone. The X server, the Wayland compositor, the session manager,
# the session bus, the accessibility bus and ibus. Each row expects the
# window within a deadline, with the line that says what was left out, or
# status 1 with the line that says why. Peers of the test's own, on a
# private session bus where one is needed; all of them go at the end.
# Usage: peers.sh path/to/turlikon   (DISPLAY must be set: run_under_x.sh)
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
pids=()
sockets=()  # outside $work
cleanup() {
    for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    # ibus's extension wakes the desktop portal on the test's bus, whose
    # document store mounts itself in our runtime folder and outlives this
    # script until the bus goes: its mount point would be left in /tmp.
    fusermount3 -u -z "$XDG_RUNTIME_DIR/doc" 2>/dev/null
    rm -rf "$work" "${sockets[@]}"
}
trap cleanup EXIT
fake() {  # fake MODE PATH: a misbehaving peer on a Unix socket
    /usr/bin/python3 "$here/fake_peer.py" "$1" "$2" &
    pids+=($!)
    for _ in $(seq 50); do [ -S "$2" ] && return; sleep 0.1; done
}
# Stops a process and its children, for as long as the test runs. Each
# peer to be stopped runs in a session of its own (setsid): stopped in the
# test's own process group, it would be woken and hung up on by the kernel
# the moment that group lost its last parent outside it, as when the shell
# that started the test under nohup goes (seen: weston killed, and Xvfb no
# longer stopped).
# A peer that has ended is not there to be stopped: the rows would meet
# something else. A child may end between its listing and its stop.
freeze() {
    kill -STOP "$1" 2>/dev/null || { echo "FAIL: a peer of the test (pid $1) ended before it was stopped"; exit 1; }
    pids+=("$1")
    for pid in $(pgrep -P "$1"); do kill -STOP "$pid" 2>/dev/null && pids+=("$pid"); done
}
# A peer that is not up within 60 s (a loaded machine starts weston or a
# bus slowly) fails the test here, not its row later in other words.
wait_for() {
    for _ in $(seq 600); do eval "$1" && return 0; sleep 0.1; done
    echo "FAIL: a peer of the test did not come up: $1"
    exit 1
}

# X servers at display numbers of the test's own.
x_number() {
    for n in $(seq 200 400); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix ||
            { echo "$n"; return; }
    done
}
silent_x=$(x_number); sockets+=(/tmp/.X11-unix/X$silent_x); fake silent /tmp/.X11-unix/X$silent_x
hangup_x=$(x_number); sockets+=(/tmp/.X11-unix/X$hangup_x); fake hangup /tmp/.X11-unix/X$hangup_x
once_x=$(x_number); sockets+=(/tmp/.X11-unix/X$once_x); fake x-once /tmp/.X11-unix/X$once_x
setup_x=$(x_number); sockets+=(/tmp/.X11-unix/X$setup_x); fake x-setup /tmp/.X11-unix/X$setup_x
# A frozen server on the abstract socket alone, as Xorg -nolisten unix has
# it: a number whose path is free.
abstract_x=$(x_number)
/usr/bin/python3 "$here/fake_peer.py" full "@/tmp/.X11-unix/X$abstract_x" &
pids+=($!)
wait_for "grep -q '@/tmp/.X11-unix/X$abstract_x\$' /proc/net/unix"
setsid Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/stopped_x" >/dev/null 2>&1 &
stopped_x_pid=$!
pids+=($stopped_x_pid)
wait_for "[ -s '$work/stopped_x' ]"
freeze $stopped_x_pid

# Wayland: fakes, and a real weston, stopped.
fake silent "$XDG_RUNTIME_DIR/silent-wayland"
fake hangup "$XDG_RUNTIME_DIR/hangup-wayland"
fake wayland-once "$XDG_RUNTIME_DIR/once-wayland"
fake wayland-once "$XDG_RUNTIME_DIR/once-for-x-wayland"
fake full "$XDG_RUNTIME_DIR/full-wayland"
setsid weston --backend=headless-backend.so --socket=stopped-wayland --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for "/usr/bin/python3 '$here/wayland_answers.py' '$XDG_RUNTIME_DIR/stopped-wayland'"
freeze "${pids[-1]}"

# Session managers.
fake silent "$work/sm-silent"
fake garbage "$work/sm-garbage"
fake hangup "$work/sm-hangup"
fake ice-once "$work/sm-once"
fake ice-setup-once "$work/sm-setup-once"
host=$(hostname)

# Buses: fakes, and a real session bus of the test's own, stopped.
fake silent "$work/bus-silent"
fake garbage "$work/bus-garbage"
fake hangup "$work/bus-hangup"
fake full "$work/bus-full"
fake bus-once "$work/bus-once"
setsid dbus-daemon --session --nofork --print-address=3 3>"$work/stopped-bus" >/dev/null 2>&1 &
pids+=($!)
wait_for "[ -s '$work/stopped-bus' ]"
freeze "${pids[-1]}"

# The accessibility bus on a session bus that answers: its launcher and the
# bus it started stopped; and the launcher answering, its bus stopped.
# These session buses start no service of themselves. A session bus would
# start a launcher of its own for a GetAddress that came before ours had
# taken the name: that one takes it, ours ends, and the launcher the rows
# meet is not the one stopped. (A GetAddress sent just before ours starts
# does it every time; the loaded suite once found ours gone.)
cat >"$work/no-activation.conf" <<END
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
END
a11y_session() {  # a11y_session NAME: a session bus with a launcher, running
    dbus-daemon --config-file="$work/no-activation.conf" --nofork --print-address=3 3>"$work/$1-bus" >/dev/null 2>&1 &
    pids+=($!)
    wait_for "[ -s '$work/$1-bus' ]"
    # A runtime folder of its own: the launcher names its bus's socket after
    # the folder and the display, and another launcher there (one that ibus
    # starts, say) would take the path of this one's bus.
    mkdir -m 700 "$work/$1-runtime"
    DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/$1-bus") XDG_RUNTIME_DIR=$work/$1-runtime \
        setsid /usr/libexec/at-spi-bus-launcher --launch-immediately &
    pids+=($!)
    launcher=$!
    wait_for "DBUS_SESSION_BUS_ADDRESS='$(head -1 "$work/$1-bus")' dbus-send --session --print-reply --dest=org.a11y.Bus \
        /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1"
}
a11y_session launcher-stopped
freeze "$launcher"
a11y_session a11y-bus-stopped
for child in $(pgrep -P "$launcher"); do freeze "$child"; done
# Each launcher also names its bus on the X server's root window, and the
# name stays after it has gone: the row that wants it sets it itself.
root_bus=$(xprop -root AT_SPI_BUS | sed -n 's/^AT_SPI_BUS(STRING) = "\(.*\)"$/\1/p')
xprop -root -remove AT_SPI_BUS

# ibus, with its address where Qt's plugin looks, stopped.
setsid ibus-daemon --panel=disable --xim=false >"$work/ibus.log" 2>&1 &
pids+=($!)
ibus_pid=$!
wait_for "ls '$XDG_CONFIG_HOME'/ibus/bus/* >/dev/null 2>&1"
# Answering on its address, not merely having written it.
ibus_address=$(sed -n 's/^IBUS_ADDRESS=//p' "$XDG_CONFIG_HOME"/ibus/bus/* | head -1)
# (GLib 2.84's gdbus asks for a destination even there.)
wait_for "gdbus call --address '$ibus_address' --dest org.freedesktop.IBus --object-path /org/freedesktop/IBus \
    --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1"
freeze $ibus_pid
# And its address file, as a FIFO, where another configuration folder has it.
ibus_file=$(ls "$XDG_CONFIG_HOME"/ibus/bus/* | head -1)
mkdir -p "$work/fifo-config/ibus/bus"
mkfifo "$work/fifo-config/ibus/bus/${ibus_file##*/}"

# what | "window", "status 1" or "ends" | the line on stderr ("" for none
# asked) | environment | seconds to wait, where not the usual
bus=DBUS_SESSION_BUS_ADDRESS
rows=(
    "X server, silent|status 1|turlikon: cannot start: the X server at :$silent_x does not answer|DISPLAY=:$silent_x"
    "X server, hanging up|status 1|turlikon: cannot start: the X server at :$hangup_x does not answer|DISPLAY=:$hangup_x"
    "X server, stopped|status 1|turlikon: cannot start: the X server at :$(cat "$work/stopped_x") does not answer|DISPLAY=:$(cat "$work/stopped_x")"
    "X server, answering the probe, then silent|status 1|turlikon: cannot start: the X server at :$once_x does not answer|DISPLAY=:$once_x"
    # The accessibility bus named: the root window, whose read would ask the
    # server too, is not read.
    "X server, setting up, then answering no request|status 1|turlikon: cannot start: the X server at :$setup_x does not answer|DISPLAY=:$setup_x AT_SPI_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"
    "X server on its abstract socket alone, its queue full|status 1|turlikon: cannot start: the X server at :$abstract_x does not answer|DISPLAY=:$abstract_x"
    "X server, gone|status 1|turlikon: cannot open display :$(x_number)|DISPLAY=:$(x_number)"
    "Wayland compositor, silent|window|turlikon: the Wayland compositor at silent-wayland does not answer: going to X11|WAYLAND_DISPLAY=silent-wayland"
    "Wayland compositor, hanging up|window|turlikon: the Wayland compositor at hangup-wayland does not answer: going to X11|WAYLAND_DISPLAY=hangup-wayland"
    "Wayland compositor, stopped|window|turlikon: the Wayland compositor at stopped-wayland does not answer: going to X11|WAYLAND_DISPLAY=stopped-wayland"
    "Wayland compositor, gone|window||WAYLAND_DISPLAY=gone-wayland"
    "Wayland compositor, its queue full|window|turlikon: the Wayland compositor at full-wayland does not answer: going to X11|WAYLAND_DISPLAY=full-wayland"
    "Wayland answering without decorations, the X server silent|ends|turlikon: the X server at :$silent_x does not answer: staying on Wayland|WAYLAND_DISPLAY=once-for-x-wayland DISPLAY=:$silent_x"
    "Wayland compositor chosen, handed over as a socket that never answers|status 1|turlikon: cannot start: the Wayland compositor that handed over its connection does not answer|QT_QPA_PLATFORM=wayland /usr/bin/python3 $here/with_wayland_socket.py $XDG_RUNTIME_DIR/silent-wayland"
    "Wayland compositor handed over as a socket that never answers, an X server there|window|turlikon: the Wayland compositor that handed over its connection does not answer: going to X11|/usr/bin/python3 $here/with_wayland_socket.py $XDG_RUNTIME_DIR/silent-wayland"
    "Wayland compositor chosen, silent|status 1|turlikon: cannot start: the Wayland compositor at silent-wayland does not answer|WAYLAND_DISPLAY=silent-wayland QT_QPA_PLATFORM=wayland"
    # Qt 6.4's Wayland plugin starts and then finds the connection broken;
    # Qt 6.8's fails to start, and the program says so.
    "Wayland compositor chosen, hanging up after answering the probe|status 1|The Wayland connection broke. Did the Wayland compositor die?;;turlikon: cannot connect to the window system 'wayland'|WAYLAND_DISPLAY=once-wayland QT_QPA_PLATFORM=wayland"
    "session manager, silent|window|turlikon: the session manager does not answer: this run goes without session management|SESSION_MANAGER=local/$host:$work/sm-silent"
    "session manager, garbage|window|turlikon: the session manager does not answer: this run goes without session management|SESSION_MANAGER=local/$host:$work/sm-garbage"
    "session manager, hanging up|window|turlikon: the session manager does not answer: this run goes without session management|SESSION_MANAGER=local/$host:$work/sm-hangup"
    "session manager, answering its byte order, then silent|window|turlikon: the session manager does not answer: this run goes without session management|SESSION_MANAGER=local/$host:$work/sm-once"
    "session manager, accepting the connection, then silent to XSMP's setup|window|turlikon: the session manager does not answer: this run goes without session management|SESSION_MANAGER=local/$host:$work/sm-setup-once"
    "session manager, gone|window||SESSION_MANAGER=local/$host:$work/sm-gone"
    "session bus, silent|window|turlikon: the session bus does not answer: this run goes without it, and without accessibility|$bus=unix:path=$work/bus-silent"
    "session bus, garbage|window|turlikon: the session bus does not answer: this run goes without it, and without accessibility|$bus=unix:path=$work/bus-garbage"
    "session bus, hanging up|window|turlikon: the session bus does not answer: this run goes without it, and without accessibility|$bus=unix:path=$work/bus-hangup"
    "session bus, stopped|window|turlikon: the session bus does not answer: this run goes without it, and without accessibility|$bus=$(head -1 "$work/stopped-bus")"
    "session bus, its queue full|window|turlikon: the session bus does not answer: this run goes without it, and without accessibility|$bus=unix:path=$work/bus-full"
    "session bus, answering Hello, then silent|window|turlikon: the session bus does not answer: this run goes without it, and without accessibility|$bus=unix:path=$work/bus-once XDG_CURRENT_DESKTOP=GNOME"
    "session bus, gone|window||$bus=unix:path=$work/bus-gone"
    "accessibility bus and launcher, stopped|window|turlikon: the accessibility bus does not answer: this run goes without accessibility|$bus=$(head -1 "$work/launcher-stopped-bus")"
    "accessibility bus, stopped|window|turlikon: the accessibility bus does not answer: this run goes without accessibility|$bus=$(head -1 "$work/a11y-bus-stopped-bus")"
    "accessibility bus, silent|window|turlikon: the accessibility bus does not answer: this run goes without accessibility|AT_SPI_BUS_ADDRESS=unix:path=$work/bus-silent"
    "accessibility bus, silent, on GNOME with Qt's GTK theme|window, one line|turlikon: the accessibility bus does not answer: this run goes without accessibility|AT_SPI_BUS_ADDRESS=unix:path=$work/bus-silent XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=gtk3"
    "ibus, stopped|window|turlikon: the input method ibus does not answer: keys go without it in this run|QT_IM_MODULE=ibus"
    "ibus's address file a FIFO|window|turlikon: the input method ibus's address file is not a regular file: keys go without it in this run|QT_IM_MODULE=ibus XDG_CONFIG_HOME=$work/fifo-config"
    "ibus, silent|window|turlikon: the input method ibus does not answer: keys go without it in this run|QT_IM_MODULE=ibus IBUS_ADDRESS=unix:path=$work/bus-silent"
)
# "Within a few seconds": each silent peer costs the probe's 3 s.
deadline=10
run_row() {
    local what expect line environment wait start pid window took status
    IFS='|' read -r what expect line environment wait <<<"$1"
    local deadline=${wait:-$deadline}
    : >"$work/err"
    start=$(date +%s%N)
    # shellcheck disable=SC2086 # the environment splits into assignments
    env $environment "$program" >/dev/null 2>"$work/err" </dev/null &
    pid=$!
    window=""
    while kill -0 $pid 2>/dev/null && [ $(( ($(date +%s%N) - start) / 1000000000 )) -lt $deadline ]; do
        window=$(xdotool search --onlyvisible --name "^Turlikon$" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.05
    done
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    ended=0
    kill -0 $pid 2>/dev/null || ended=1
    kill $pid 2>/dev/null
    wait $pid
    status=$?
    # "ends": on its own, whatever it ends with, rather than wait for ever.
    if [ "$expect" = ends ]; then
        if [ $ended = 0 ]; then fail "$what: still running after $deadline s"; cat "$work/err"
        elif [ "$(head -1 "$work/err")" != "$line" ]; then fail "$what: stderr reads '$(head -1 "$work/err")', not '$line'"
        else echo "ok: $what: ended with status $status after $took ms, '$line'"; fi
        return
    fi
    # "window, one line": that line alone, nothing from the libraries after it.
    if [ "$expect" = "window, one line" ] && [ -n "$window" ] && [ "$(grep -cv '^QStandardPaths' "$work/err")" != 1 ]; then
        fail "$what: $(wc -l <"$work/err") lines on stderr, not one"; cat "$work/err"
        return
    fi
    judge_start "$what" "${expect%, one line}" "$line" "$status" "$window" "$work/err" " after $took ms"
}
for row in "${rows[@]}"; do run_row "$row"; done

# A real session manager, xsm, which asks for the cookies it left in
# ICEauthority (in our runtime folder): the probe's whole setup with them,
# ICE's connection and XSMP's protocol, and not a line.
mkdir "$work/xsm-home"
printf '%s\n' "sh -c 'echo \"\$SESSION_MANAGER\" >$work/xsm-address; exec sleep 600'" >"$work/xsm-home/.xsmstartup"
HOME=$work/xsm-home xsm >"$work/xsm.log" 2>&1 &
xsm_pid=$!
pids+=($xsm_pid)
wait_for "[ -s '$work/xsm-address' ]"
pids+=($(pgrep -P $xsm_pid))
run_row "session manager xsm, asking for its cookies|window||SESSION_MANAGER=$(cat "$work/xsm-address")"
check "with xsm, no line on stderr" test "$(grep -cv '^QStandardPaths' "$work/err")" = 0

# On X11 the bridge also connects, at once, to the bus that the root window
# names, with the session bus's own one running.
if [ -n "$root_bus" ]; then
    xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$root_bus"
    run_row "accessibility bus named on the root window, stopped|window|turlikon: the accessibility bus does not answer: this run goes without accessibility|"
    # Without a session bus to connect to, the bridge never looks there.
    for none in disabled: "unix:path=$work/no-bus"; do
        run_row "accessibility bus named on the root window, stopped, the session bus $none|window||$bus=$none"
        check "with the session bus $none, no line on stderr" test "$(grep -cv '^QStandardPaths' "$work/err")" = 0
    done
    xprop -root -remove AT_SPI_BUS
else
    fail "the accessibility bus's launcher named no bus on the root window"
fi
finish
