#!/bin/bash
# Runs a command beside an accessibility bus and openbox, in the X server and
# the session bus the caller made: dbus-run-session -- run_under_x.sh with_atspi.sh COMMAND...
/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 &
bus=$!
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $(jobs -p) 2>/dev/null' EXIT  # only what still runs
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
sleep 1
"$@"
