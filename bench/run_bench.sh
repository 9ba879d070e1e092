#!/bin/bash
# Measures the draw in a real X server: the program beside a naive reference
# and the floor of any program that wakes every millisecond, then fairness and
# sleep when stopped. Prints one table (Markdown).
# Usage: run_bench.sh BUILD_DIR [SECONDS] [STOPS]
set -eu
bench=$1/bench
seconds=${2:-10}
stops=${3:-6000}
work=$(mktemp -d)

display=90
while [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=:$display
trap 'kill $xvfb $wm 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1.5

value() { sed -n "s/^$1=//p" "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v op="$2" -v goal="$3" 'BEGIN {
    ok = (op == "<=") ? v <= goal : (op == ">=") ? v >= goal : v < goal; print ok ? "yes" : "**no**" }'; }

# The floor and the program take turns three times, and each figure is the
# middle one of its three: a passing load on the machine moves one run, not
# the result.
echo "measuring the floor and the program three times each, and the naive reference, $seconds s each ..." >&2
for round in 1 2 3; do
    "$bench/bench_floor" "$seconds" >"$work/floor.$round"
    "$bench/bench_turlikon" draw "$seconds" $xvfb >"$work/program.$round" 2>/dev/null
done
"$bench/bench_naive" "$seconds" $xvfb >"$work/naive" 2>/dev/null
median_of_runs() {  # name: writes $work/name with each key's median over name.1..3
    for key in $(sed 's/=.*//' "$work/$1.1"); do
        printf "%s=%s\n" "$key" "$(sed -n "s/^$key=//p" "$work/$1".[123] | sort -g | sed -n 2p)"
    done >"$work/$1"
}
median_of_runs floor
median_of_runs program
program_mb=$(( $(value resident_kb "$work/program.1") / 1024 ))
"$bench/bench_floor" "$seconds" "$program_mb" >"$work/floor_sized"

echo "counting wake-ups while stopped ..." >&2
"$bench/bench_turlikon" idle 6 >"$work/idle" 2>/dev/null &
idle_pid=$!
sleep 3  # past start-up and the short draw before the Stop
switches() { cat /proc/$idle_pid/task/*/status | awk '/voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
before=$(switches); sleep 2; after=$(switches)
wait $idle_pid
wakeups=$(awk -v n=$((after - before)) 'BEGIN { printf "%.1f", n / 2 }')

echo "$stops Stops at random moments ..." >&2
"$bench/bench_turlikon" fair "$stops" >"$work/fair" 2>/dev/null

floor_cpu=$(value cpu_percent "$work/floor")
row() {  # metric key unit
    printf "| %s | %s | %s |\n" "$1" "$(value "$2" "$work/program")" "$(value "$2" "$work/naive")"
}
program_cpu=$(value cpu_percent "$work/program")
naive_cpu=$(value cpu_percent "$work/naive")
share() { awk -v t="$(value ticks_per_second "$1")" 'BEGIN { printf "%.2f", t / 10 }'; }
ideal_share=$(share "$work/program")

cat <<TABLE
| Figure | Turlikon | Naive reference |
|---|---|---|
$(row "Ticks a second" ticks_per_second)
$(row "Tick interval p50, ms" interval_p50_ms)
$(row "Tick interval p99, ms" interval_p99_ms)
$(row "Tick interval max, ms" interval_max_ms)
$(row "Repaints a second of the number" repaints_per_second)
$(row "CPU, % of a core" cpu_percent)
$(row "X server CPU, % of a core" x_cpu_percent)
| CPU against the floor ($floor_cpu %) | $(ratio "$program_cpu" "$floor_cpu")× | $(ratio "$naive_cpu" "$floor_cpu")× |
| Late ticks (1.5 ms or more after the one before) | $(value late_ticks "$work/program") | $(value late_ticks "$work/naive") |

Turlikon's figures and the floor's are the middle of three runs each, taken in
turns. The floor, a bare loop on a 1 ms timerfd, woke $(value ticks_per_second "$work/floor") times a second;
holding as much memory as the program ($program_mb MB), it woke $(value ticks_per_second "$work/floor_sized") times a second.

| Fairness, $(value stops "$work/fair") Stops | 1 | 2 | 3 | 4 | 5 | 6 | chi-square |
|---|---|---|---|---|---|---|---|
| Results | $(for n in 1 2 3 4 5 6; do printf "%s | " "$(value result_$n "$work/fair")"; done)$(value chi_square "$work/fair") |

| Goal | Measured | Met |
|---|---|---|
| at least 99.9 % of the ideal 1000 ticks a second | $ideal_share % (the floor: $(share "$work/floor") %) | $(verdict "$ideal_share" ">=" 99.9) |
| CPU while drawing at most 2× the floor | $(ratio "$program_cpu" "$floor_cpu")× | $(verdict "$(ratio "$program_cpu" "$floor_cpu")" "<=" 2) |
| X server at most 1.5 % of a core | $(value x_cpu_percent "$work/program") % | $(verdict "$(value x_cpu_percent "$work/program")" "<=" 1.5) |
| chi-square below 20.5 (p = 0.001, 5 degrees of freedom) | $(value chi_square "$work/fair") | $(verdict "$(value chi_square "$work/fair")" "<" 20.5) |
| no wake-ups while stopped | $wakeups a second | $(verdict "$wakeups" "<=" 0) |
TABLE
if [ "$(verdict "$(share "$work/floor")" ">=" 99.9)" != yes ]; then
    echo
    echo "The floor itself lost more than 0.1 % of its ticks: the machine was busy, so"
    echo "the tick goal could not be judged in this run."
fi
