#!/bin/bash
# How the real program starts, or refuses to: the command line, and every
# way the start can fail, each with its exit status and its one line on
# standard error (the limits it may meet: limits.sh; the peers: peers.sh).
# Usage: startup.sh path/to/turlikon path/to/threads_end_first.so
# (DISPLAY must be set)
set -u
program=$1
threads_end_first=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

# Under AddressSanitizer, which reserves terabytes of address space and
# starts threads of its own, the limits below mean something else.
sanitized=0
grep -q __asan_init <(nm -D "$program" 2>/dev/null) && sanitized=1

# A copy that another user may run, for the row that runs as nobody.
chmod 755 "$work" && mkdir -m 755 "$work/bin" && cp "$program" "$threads_end_first" "$work/bin/" &&
    chmod 755 "$work/bin/turlikon" "$work/bin/${threads_end_first##*/}"
mkdir -m 700 "$work/runtime"

# The user's files that Qt, Xlib and fontconfig read at start, made
# hostile one by one: a FIFO that nobody writes, as a stalled network home
# looks, and a file far larger than any configuration.
hostile() {  # hostile FOLDER FILE [fifo|large]: FOLDER holds FILE as that
    mkdir -p "$(dirname "$work/$1/$2")"
    case ${3:-fifo} in
    fifo) mkfifo "$work/$1/$2" ;;
    large) truncate -s 500M "$work/$1/$2" ;;
    esac
}
mkfifo "$work/fifo"
hostile defaults-home .Xdefaults
hostile fontconfig-config fontconfig/fonts.conf
hostile logging-config QtProject/qtlogging.ini large
hostile kde-config kdeglobals
hostile gtk-config gtk-3.0/settings.ini
hostile cursor-data icons/default/index.theme
waits="is not a regular file: the start would wait on it"

# what | status | the first line of stderr (of stdout, with "out:"; the last
# of stderr, with "last:", where a library writes to it beside Qt) | command
rows=(
    "no DISPLAY|1|turlikon: cannot open display: DISPLAY is not set|env -u DISPLAY -u WAYLAND_DISPLAY $program"
    "a display that is not there|1|turlikon: cannot open display :999|env DISPLAY=:999 $program"
    "Qt's -display option reaches Qt|1|turlikon: cannot open display :998|$program -display :998"
    "Wayland with no compositor|1|turlikon: cannot connect to the window system 'wayland'|env QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=$work/runtime $program"
    "a Wayland session with neither a compositor nor DISPLAY|1|turlikon: cannot connect to the window system 'wayland'|env -u DISPLAY XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=none $program"
    "an unknown platform|1|turlikon: no window-system plugin 'bogus'|env QT_QPA_PLATFORM=bogus $program"
    "--help|0|out:Usage: turlikon [OPTION]...|$program --help"
    "-h|0|out:Usage: turlikon [OPTION]...|$program -h"
    "--version|0|out:turlikon 1.0|$program --version"
    "--help to a full disk|1|turlikon: write error: No space left on device|$program --help >/dev/full"
    "--version to a closed stdout|1|turlikon: write error: Bad file descriptor|$program --version >&-"
    "an unknown option|2|turlikon: Unknown option 'no-such-option'.|$program --no-such-option"
    "an argument|2|turlikon: unexpected argument 'file.txt'|$program file.txt"
    "a geometry that is not one|2|turlikon: invalid geometry '100x+5': it takes the form [=][WxH][{+-}X{+-}Y]|$program -geometry 100x+5"
    "XAUTHORITY a FIFO|1|turlikon: cannot start: $work/fifo, which the X connection (XAUTHORITY) reads, $waits|env XAUTHORITY=$work/fifo $program"
    "XAUTHORITY a device that never ends|1|turlikon: cannot start: /dev/zero, which the X connection (XAUTHORITY) reads, $waits|env XAUTHORITY=/dev/zero $program"
    "~/.Xdefaults a FIFO|1|turlikon: cannot start: $work/defaults-home/.Xdefaults, which Xlib reads, $waits|env HOME=$work/defaults-home $program"
    "fontconfig's file a FIFO|1|turlikon: cannot start: $work/fontconfig-config/fontconfig/fonts.conf, which fontconfig reads, $waits|env XDG_CONFIG_HOME=$work/fontconfig-config $program"
    "a qtlogging.ini of 500 MB|1|turlikon: cannot start: $work/logging-config/QtProject/qtlogging.ini, which Qt's logging reads, is 500 MiB: no such file is larger than 16 MiB|env XDG_CONFIG_HOME=$work/logging-config $program"
    "kdeglobals a FIFO, on Plasma|1|turlikon: cannot start: $work/kde-config/kdeglobals, which Qt's Plasma theme reads, $waits|env XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_HOME=$work/kde-config $program"
    "GTK's settings.ini a FIFO|1|turlikon: cannot start: $work/gtk-config/gtk-3.0/settings.ini, which Qt's GTK theme reads, $waits|env XDG_CURRENT_DESKTOP=GNOME XDG_CONFIG_HOME=$work/gtk-config $program"
    "the cursor theme a FIFO|1|turlikon: cannot start: $work/cursor-data/icons/default/index.theme, which the cursor theme reads, $waits|env XDG_DATA_HOME=$work/cursor-data $program"
    "a display number past any int|1|turlikon: cannot open display localhost:99999999999|env DISPLAY=localhost:99999999999 $program"
    "a display number past any port|1|turlikon: cannot open display localhost:2147483000|env DISPLAY=localhost:2147483000 $program"
)
if [ "$sanitized" = 0 ]; then
    # The preloaded row first: a start that hangs here is killed, and
    # nobody's processes are counted a while after, failing the next start.
    rows+=("no threads to be had, each ending before the next is made|1|turlikon: cannot create a thread: Resource temporarily unavailable|runuser -u nobody -- bash -c 'ulimit -u 2; LD_PRELOAD=$work/bin/${threads_end_first##*/} exec $work/bin/turlikon'"
           "no threads to be had|1|turlikon: cannot create a thread: Resource temporarily unavailable|runuser -u nobody -- bash -c 'ulimit -u 2; exec $work/bin/turlikon'")
fi
[ "$(id -u)" = 0 ] || echo "note: not root, so the row run as nobody may not apply"

# The line as the row has it; a row's "*" stands for any text (where the
# system's own words vary, as the library the loader could not map).
reads() { if [[ $2 == *'*'* ]]; then [[ $1 == $2 ]]; else [ "$1" = "$2" ]; fi; }
for row in "${rows[@]}"; do
    IFS='|' read -r what status line command <<<"$row"
    stream=err
    pick=head
    [[ $line == out:* ]] && { stream=out; line=${line#out:}; }
    [[ $line == last:* ]] && { pick=tail; line=${line#last:}; }
    start=$(date +%s%N)
    timeout 15 bash -c "$command" >"$work/out" 2>"$work/err" </dev/null
    got=$?
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    first=$($pick -1 "$work/$stream")
    lines=$(wc -l <"$work/err")
    if [ "$got" != "$status" ]; then
        fail "$what: exit status $got, not $status"; cat "$work/err"
    elif ! reads "$first" "$line"; then
        fail "$what: std$stream reads '$first', not '$line'"
    elif [ "$status" = 1 ] && [ "$pick" = head ] && [ "$lines" != 1 ]; then
        fail "$what: $lines lines on stderr, not one"; cat "$work/err"
    else
        echo "ok: $what: status $got, '$first' (${took} ms)"
    fi
done

# With its standard error closed, the program still shows its window: the
# display's socket must not take descriptor 2. Without a runtime folder Qt
# writes a warning, and makes one in the temporary folder: the test's own.
env -u XDG_RUNTIME_DIR TMPDIR="$work" "$program" 2>&- &
pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
[ -n "$window" ] && echo "ok: with stderr closed the window comes up" || fail "with stderr closed no window came up"
kill $pid 2>/dev/null; wait $pid 2>/dev/null

# A Wayland session whose Wayland cannot be had falls back to X11.
XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=none "$program" 2>/dev/null &
pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
[ -n "$window" ] && echo "ok: a Wayland session without Wayland falls back to X11" || fail "no fallback to X11"
kill $pid 2>/dev/null; wait $pid 2>/dev/null

# A scale factor that gives no usable window is ignored, with a warning:
# Qt would crash on it.
QT_SCALE_FACTOR=-1 "$program" 2>"$work/err" &
pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
warning=$(head -1 "$work/err")
[ -n "$window" ] && [ "$warning" = "turlikon: ignoring QT_SCALE_FACTOR=-1: not a scale factor from 0.25 to 16" ] &&
    echo "ok: QT_SCALE_FACTOR=-1 is ignored with a warning, and the window comes up" ||
    fail "QT_SCALE_FACTOR=-1: window '${window}', stderr '$warning'"
kill $pid 2>/dev/null; wait $pid 2>/dev/null

# Starts that must come up, and stay up, each with the first line it writes
# to stderr ("" for none expected; "any" where Qt's own may come).
# what | first line of stderr | command (its stderr goes to $work/err)
up_rows=(
    "stderr a pipe whose reader has gone|any|env -u XDG_RUNTIME_DIR TMPDIR=$work $program 2> >(exit 0)"
    "QT_SCALE_FACTOR=1e-300|turlikon: ignoring QT_SCALE_FACTOR=1e-300: not a scale factor from 0.25 to 16|QT_SCALE_FACTOR=1e-300 $program 2>$work/err"
    "QT_SCALE_FACTOR=1e9|turlikon: ignoring QT_SCALE_FACTOR=1e9: not a scale factor from 0.25 to 16|QT_SCALE_FACTOR=1e9 $program 2>$work/err"
    "QT_SCREEN_SCALE_FACTORS=1e9|turlikon: ignoring QT_SCREEN_SCALE_FACTORS=1e9: not a scale factor from 0.25 to 16|QT_SCREEN_SCALE_FACTORS=1e9 $program 2>$work/err"
    "QT_SCREEN_SCALE_FACTORS=2, a factor that can be had|any|QT_SCREEN_SCALE_FACTORS=2 $program 2>$work/err"
    "an empty value for Qt's -style|any|$program -style '' 2>$work/err"
    "an empty value for Qt's -title|any|$program -title '' 2>$work/err"
)
for row in "${up_rows[@]}"; do
    IFS='|' read -r what line command <<<"$row"
    : >"$work/err"
    eval "$command &"
    pid=$!
    window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
    first=$(head -1 "$work/err")
    if [ -z "$window" ]; then
        fail "$what: no window came up"; cat "$work/err"
    elif ! kill -0 $pid 2>/dev/null; then
        wait $pid; fail "$what: the window came up, then the program ended with status $?"
    elif [ "$line" != any ] && [ "$first" != "$line" ]; then
        fail "$what: stderr reads '$first', not '$line'"
    else
        echo "ok: $what: the window comes up${line:+ (stderr: '$first')}"
    fi
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
done

# Stopped for longer than any start should take, right as it starts (a
# debugger, a frozen cgroup), it still comes up once continued: the watch
# of the start counts only the time the process could run, and a stop
# longer than its 30 s does not end it.
"$program" 2>"$work/err" &
pid=$!
# Once Qt has begun: its connection to the display is open, and the thread
# that reads it runs. (The probes of the start open sockets before that.)
for _ in $(seq 1000); do grep -qx QXcbEventQueue /proc/$pid/task/*/comm 2>/dev/null && break; sleep 0.01; done
kill -STOP $pid
sleep 60
kill -CONT $pid
window=$(timeout 15 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
if [ -n "$window" ] && kill -0 $pid 2>/dev/null; then
    echo "ok: stopped for 60 s as it starts, it comes up once continued"
    kill $pid; wait $pid 2>/dev/null
else
    wait $pid; fail "stopped for 60 s as it starts: no window; status $?, stderr: '$(head -3 "$work/err")'"
fi

# A file that a library reads and that never ends, where no check before
# Qt sees it: fontconfig reads each file of its user folder whole before it
# parses it. The start's memory is bounded, so it stays far from swapping,
# and its watch ends it. (Under AddressSanitizer nothing is bounded.)
if [ "$sanitized" = 0 ]; then
    mkdir -p "$work/zero-config/fontconfig/conf.d"
    ln -s /dev/zero "$work/zero-config/fontconfig/conf.d/99-never-ends.conf"
    XDG_CONFIG_HOME=$work/zero-config "$program" 2>"$work/err" &
    pid=$!
    most=0
    for _ in $(seq 900); do  # 45 s
        kill -0 $pid 2>/dev/null || break
        rss=$(awk '/^VmRSS:/ { print $2 }' /proc/$pid/status 2>/dev/null)
        [ -n "$rss" ] && [ "$rss" -gt "$most" ] && most=$rss
        sleep 0.05
    done
    kill -9 $pid 2>/dev/null
    wait $pid
    status=$?
    line="turlikon: cannot start: no window after 30 s, while building and showing the window"
    if [ $status = 1 ] && [ "$(head -1 "$work/err")" = "$line" ] && [ "$most" -lt $((4 << 20)) ]; then
        echo "ok: a fontconfig file that never ends: status 1, '$line', at most $((most >> 10)) MiB resident"
    else
        fail "a fontconfig file that never ends: status $status, at most $((most >> 10)) MiB resident, stderr '$(head -1 "$work/err")'"
    fi
fi

# With no session bus, the program starts none: no process of its outlives
# it, and it writes nothing into an empty home. In an X server of its own,
# where no earlier run can have left a bus for dbus-launch to find, and in a
# PID namespace of its own, so that what it leaves is told apart from any
# other user's processes, and goes with the namespace.
mkdir -m 700 "$work/home" "$work/no-bus"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
own_x=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
namespace=(unshare --pid --fork --kill-child --mount-proc)
[ "$(id -u)" = 0 ] || namespace=(unshare --user --map-root-user --pid --fork --kill-child --mount-proc)
# The program's whole life, then what is left: processes beside this shell, files in HOME.
left=$(env -u DBUS_SESSION_BUS_ADDRESS DISPLAY=:$(cat "$work/display") HOME="$work/home" \
    XDG_RUNTIME_DIR="$work/no-bus" "${namespace[@]}" bash -c '
    "$1" 2>/dev/null &
    window=$(timeout 10 xdotool search --sync --onlyvisible --name "^Turlikon\$" | head -1)
    kill $!; wait $!
    [ -n "$window" ] || { echo "no window"; exit; }
    ps -e -o pid=,args= | awk -v self=$$ "\$1 != self && \$2 != \"ps\" && \$2 != \"awk\""
    find "$HOME" -mindepth 1 | head -3' _ "$program" 2>&1)
if [ "$left" = "no window" ]; then
    fail "with no session bus: no window"
elif [ -n "$left" ]; then
    fail "with no session bus: left '$(echo $left)'"
else
    echo "ok: with no session bus, nothing outlives it and nothing is written into HOME"
fi
kill $own_x 2>/dev/null; wait $own_x 2>/dev/null

# Qt's own -platform option reaches Qt: offscreen, the program runs with no
# window on the display. Qt's messages are held until the window is shown:
# its plugin's line on standard error says the window is up, wherever it is.
QT_LOGGING_RULES='qt.qpa.plugin=true' "$program" -platform offscreen 2>"$work/err" &
pid=$!
for _ in $(seq 100); do grep -q 'Successfully loaded Qt platform plugin' "$work/err" && break; sleep 0.1; done
if kill -0 $pid 2>/dev/null && grep -q 'Successfully loaded Qt platform plugin "offscreen"' "$work/err" &&
    ! xdotool search --name '^Turlikon$' >/dev/null; then
    echo "ok: -platform offscreen runs without a window on the display"
else
    fail "-platform offscreen did not run offscreen"
fi
kill $pid 2>/dev/null; wait $pid 2>/dev/null

finish
