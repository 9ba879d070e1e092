#!/bin/bash
# Runs a command in a fresh X server of its own, so that tests needing a real
# display work from a plain shell (and from ctest) alike. The server picks
# its display itself (-displayfd, through lock files it takes atomically):
# xvfb-run's --auto-servernum picks one first and starts the server after,
# so that servers started at once in a parallel suite could pick the same,
# and a test's client then met another test's server and its cookie
# ("Authorization required", "cannot open display").
# The server does not reset when its last client goes (-noreset), as no
# desktop's does while its window manager runs: a program started right
# after another one ended would meet the reset and could not connect.
# What the command writes for the user's session (openbox's log, dconf's
# runtime file) goes into a runtime folder and a cache of the test's own,
# not into the home.
# The screen is RUN_UNDER_X_SCREEN, 1024x768x24 unless set.
# Usage: run_under_x.sh COMMAND [ARGUMENT]...
#        private_bus.sh run_under_x.sh COMMAND...  (with a session bus)
set -u
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${RUN_UNDER_X_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
# Under load a server takes a while to start; one that ends has failed.
for _ in $(seq 400); do
    [ -s "$dir/display" ] && break
    kill -0 $server 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$dir/display" ]; then
    echo "run_under_x.sh: the X server did not start" >&2
    cat "$dir/log" >&2
    kill $server 2>/dev/null
    rm -rf "$dir"
    exit 1
fi
mkdir -m 700 "$dir/runtime" "$dir/cache"
DISPLAY=:$(cat "$dir/display") XDG_RUNTIME_DIR=$dir/runtime XDG_CACHE_HOME=$dir/cache "$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$dir"
exit $status
