#!/bin/bash
# The Windows program under Wine, in the X server that run_under_x.sh gives,
# with openbox: the draw beside a bare Win32 paint floor, in turns, three
# times each; then the program as it ships, at rest in each state where
# nothing changes on screen. Every figure of the program and of the floor
# is measured from outside, on the Linux processes Wine runs them in: CPU
# of the program and of its wineserver, wake-ups of all its threads, and
# resident memory. Prints the table (Markdown) and exits 1 when a goal is
# missed. The Wine prefix is one of the run's own, removed at the end.
# Usage: run_under_x.sh run_bench_windows.sh WINDOWS_BUILD_DIR [SECONDS]
set -eu
build=$1
seconds=${2:-10}
here=$(dirname "$0")
work=$(mktemp -d)
program=""
trap '[ -n "$program" ] && kill $program 2>/dev/null; kill ${wm_pid:-} 2>/dev/null; sh "$here/../tests/wine/prefix.sh" stop "$work/wine"; rm -rf "$work"' EXIT
. "$here/../tests/e2e/checks.sh"
. "$here/../tests/e2e/window_manager.sh"
start_openbox
echo "a Wine prefix of the run's own ..." >&2
sh "$here/../tests/wine/prefix.sh" start "$work/wine"
export WINE=/usr/lib/wine/wine64 WINEPREFIX=$work/wine/prefix HOME=$work/wine/home WINEDEBUG=-all
unset TMPDIR
wineserver=""
for pid in $(pgrep -x wineserver64 || pgrep -f wineserver); do
    tr '\0' '\n' </proc/$pid/environ 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && wineserver=$pid
done
[ -n "$wineserver" ] || { echo "the prefix's wineserver is not running" >&2; exit 1; }

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' /proc/$1/stat; }
wakeups() { cat /proc/$1/task/*/status | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
rss_kb() { awk '/^VmRSS/ { print $2 }' /proc/$1/status; }
# Over SECONDS: the process's CPU and its wineserver's, in % of a core, its
# wake-ups a second, and its memory at the end.
measure() {  # PID SECONDS
    local c0 s0 w0 c1 s1 w1
    c0=$(cpu_ticks $1); s0=$(cpu_ticks $wineserver); w0=$(wakeups $1)
    sleep "$2"
    c1=$(cpu_ticks $1); s1=$(cpu_ticks $wineserver); w1=$(wakeups $1)
    awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v w=$((w1 - w0)) -v t="$2" -v hz="$hz" -v rss="$(rss_kb $1)" \
        'BEGIN { printf "cpu_percent=%.2f\nwineserver_cpu_percent=%.2f\nwakeups_per_second=%.1f\nrss_kb=%d\n", 100 * c / hz / t, 100 * s / hz / t, w / t, rss }'
}
value() { sed -n "s/^$1=//p" "$2"; }
median() { sort -g | sed -n 2p; }
viewable() { local w; w=$(xdotool search --name "^$1\$" 2>/dev/null | head -1); [ -n "$w" ] && xwininfo -id "$w" | grep -q 'IsViewable'; }
ended() { ! kill -0 "$program" 2>/dev/null; }

echo "the program and the paint floor drawing, in turns, three times each, $seconds s each ..." >&2
for round in 1 2 3; do
    "$WINE" "$build/bench/windows/bench_turlikon.exe" $((seconds + 2)) >"$work/program.$round.out" 2>/dev/null &
    program=$!
    within 600 grep -q started "$work/program.$round.out" || { echo "the program did not start" >&2; exit 1; }
    sleep 1  # past the first frames of the draw
    measure $program "$seconds" >"$work/program.$round"
    within 200 ended || { echo "the program did not end" >&2; exit 1; }
    program=""
    tr -d '\r' <"$work/program.$round.out" >>"$work/program.$round"  # a Windows program's lines end in CR LF

    "$WINE" "$build/bench/windows/bench_paint_floor.exe" $((seconds + 2)) >/dev/null 2>&1 &
    program=$!
    within 600 viewable "paint floor" || { echo "the paint floor did not start" >&2; exit 1; }
    sleep 1
    measure $program "$seconds" >"$work/paint.$round"
    within 200 ended || { echo "the paint floor did not end" >&2; exit 1; }
    program=""
    awk -v p="$(value cpu_percent "$work/program.$round")" -v f="$(value cpu_percent "$work/paint.$round")" \
        'BEGIN { printf "%.2f\n", p / f }' >>"$work/cpu_ratios"
done
for key in cpu_percent wineserver_cpu_percent wakeups_per_second rss_kb; do
    for name in program paint; do
        echo "$key=$(for r in 1 2 3; do value $key "$work/$name.$r"; done | median)" >>"$work/$name"
    done
done
lost=$(for r in 1 2 3; do value lost_ticks "$work/program.$r"; done | sort -g | tail -1)
extra=$(for r in 1 2 3; do value extra_ticks "$work/program.$r"; done | sort -g | tail -1)
counted=$(for r in 1 2 3; do echo "$(value ticks "$work/program.$r") of $(value elapsed_ms "$work/program.$r") ms"; done | paste -sd, | sed 's/,/, /g')
cpu_ratio=$(median <"$work/cpu_ratios")

echo "the program as it ships, at rest: started, the About box open, after a draw, minimised while drawing ..." >&2
"$WINE" "$build/src/window/turlikon.exe" >/dev/null 2>&1 &
program=$!
within 600 viewable Turlikon || { echo "the program did not start" >&2; exit 1; }
wid=$(xdotool search --name '^Turlikon$' | head -1)
rest() { sleep 1; measure $program 3 >"$work/rest.$1"; }  # past the change, then 3 s
rest started
xdotool windowactivate --sync "$wid" key F1 2>/dev/null
within 100 viewable "Turlikon v.1.0"
rest about
xdotool windowactivate --sync "$(xdotool search --name '^Turlikon v.1.0$' | head -1)" key Return 2>/dev/null
xdotool mousemove --window "$wid" 84 176 click 1; sleep 0.5; xdotool mousemove --window "$wid" 84 232 click 1
# The pointer left on Stop, a standard button: Wine may poll its hover,
# more in one run than in another, so this is a figure and no goal.
rest pointed
xdotool mousemove 1000 700
rest drawn
xdotool mousemove --window "$wid" 84 176 click 1; sleep 0.5; xdotool mousemove 1000 700
"$WINE" "$build/bench/windows/bench_minimise.exe" || echo "the window did not minimise" >&2
rest minimised
wmctrl -i -c "$wid"
within 100 ended
program=""

missed=0
goal() {  # figure, measured, value, op, goal
    if awk -v v="$3" -v op="$4" -v g="$5" 'BEGIN { exit !((op == "<=") ? v <= g : v == g) }'; then
        echo "| $1 | $2 | yes |"
    else
        missed=$((missed + 1)); echo "| $1 | $2 | **no** |"
    fi
}
{
    goal "every millisecond counted in each of three runs" "$lost lost, $extra added ($counted)" $((lost + extra)) == 0
    # The CPU against the paint floor's is a figure: in three runs of one
    # build on one quiet machine it was 1.29×, 1.06× and 1.09× against a
    # goal of 1.25×.
    for state in started about drawn; do
        w=$(value wakeups_per_second "$work/rest.$state")
        goal "no wake-ups where nothing changes: $state" "$w a second, $(value cpu_percent "$work/rest.$state") % CPU" "$w" "<=" 0
    done
    # No frames while minimised: a wake every two seconds takes the ticks
    # due, as on Linux, and each wake is a few calls to the wineserver.
    w=$(value wakeups_per_second "$work/rest.minimised")
    goal "minimised while drawing: at most 5 wake-ups a second, where drawing takes about 300" "$w a second, $(value cpu_percent "$work/rest.minimised") % CPU" "$w" "<=" 5
} >"$work/goals"

cat <<TABLE
| Under Wine, drawing | Turlikon | Paint floor |
|---|---|---|
| CPU, % of a core | $(value cpu_percent "$work/program") | $(value cpu_percent "$work/paint") |
| The wineserver's CPU, % of a core | $(value wineserver_cpu_percent "$work/program") | $(value wineserver_cpu_percent "$work/paint") |
| Wake-ups a second, all threads | $(value wakeups_per_second "$work/program") | $(value wakeups_per_second "$work/paint") |
| Resident memory, kB | $(value rss_kb "$work/program") | $(value rss_kb "$work/paint") |
| CPU against the paint floor, middle of three pairs | ${cpu_ratio}× | |

| Under Wine, where nothing changes on screen | Wake-ups a second | CPU, % of a core | The wineserver's CPU, % |
|---|---|---|---|
$(for state in started about pointed drawn minimised; do printf "| %s | %s | %s | %s |\n" "$state" "$(value wakeups_per_second "$work/rest.$state")" "$(value cpu_percent "$work/rest.$state")" "$(value wineserver_cpu_percent "$work/rest.$state")"; done)

The program and the paint floor, a bare Win32 window that looks at the
high-resolution clock on a 16 ms SetTimer and sets a static control's digit
when it changes, took turns three times; each figure is the middle of the
three, and the ratio the middle of the three pairs' own. At rest: started;
the About box open; after a draw with the pointer left on Stop, a standard
button, whose hover Wine may poll while the pointer rests on it (a figure,
no goal); after a draw with the pointer away; minimised while drawing (as
Windows minimises for Show desktop). Under Wine every call to the wineserver is a wake-up.

| Goal | Measured | Met |
|---|---|---|
$(cat "$work/goals")
TABLE
exit $((missed > 0))
