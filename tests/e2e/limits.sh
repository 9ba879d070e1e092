#!/bin/bash
# The limits a start may meet: too little address space, too few
# descriptors, a display of too few colours, output to a pipe whose reader
# has gone. Each ends with status 1 and one line; a soft limit that the hard
# one lets the program raise gives the window.
# Usage: limits.sh path/to/turlikon   (DISPLAY must be set: run_under_x.sh)
set -u
program=$1
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

# Under AddressSanitizer, which reserves terabytes of address space, a
# limit on it means something else.
sanitized=0
grep -q __asan_init <(nm -D "$program" 2>/dev/null) && sanitized=1

Xvfb -displayfd 3 -screen 0 640x480x8 -nolisten tcp -noreset 3>"$work/depth8" >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$work/depth8" ] && break; sleep 0.1; done

# what | "window" or "status 1" | the line on stderr | command
rows=(
    "ulimit -n 9|status 1|turlikon: too few file descriptors: the limit is 9, and the program needs 64 besides those open|ulimit -n 9; exec $program"
    "ulimit -Sn 9, the hard limit higher|window||ulimit -Sn 9; exec $program"
    "an X server of depth 8|status 1|turlikon: the display's depth is 8 bits a pixel; the window needs 16 or more|DISPLAY=:$(cat "$work/depth8") exec $program"
    "--help to a pipe whose reader has gone|status 1|turlikon: write error: Broken pipe|exec /usr/bin/python3 -c 'import os, signal, sys; signal.signal(signal.SIGPIPE, signal.SIG_DFL); r, w = os.pipe(); os.close(r); os.dup2(w, 1); os.execv(sys.argv[1], sys.argv[1:])' $program --help"
)
if [ "$sanitized" = 0 ]; then
    rows+=("ulimit -v 100000|status 1|turlikon: too little memory: the address space is limited to 97 MiB, and the program needs 512|ulimit -v 100000; exec $program")
    rows+=("ulimit -v 256000|status 1|turlikon: too little memory: the address space is limited to 250 MiB, and the program needs 512|ulimit -v 256000; exec $program")
    rows+=("ulimit -Sv 256000, the hard limit higher|window||ulimit -Sv 256000; exec $program")
fi
for row in "${rows[@]}"; do
    IFS='|' read -r what expect line command <<<"$row"
    : >"$work/err"
    bash -c "$command" >/dev/null 2>"$work/err" </dev/null &
    pid=$!
    window=""
    for _ in $(seq 200); do
        kill -0 $pid 2>/dev/null || break
        window=$(xdotool search --onlyvisible --name '^Turlikon$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.05
    done
    kill $pid 2>/dev/null
    wait $pid
    status=$?
    judge_start "$what" "$expect" "$line" "$status" "$window" "$work/err"
done
finish
