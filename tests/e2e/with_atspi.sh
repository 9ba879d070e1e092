#!/bin/bash
# Runs a command beside an accessibility bus and openbox, in the X server and
# the session bus the caller made: private_bus.sh run_under_x.sh with_atspi.sh COMMAND...
/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 &
bus=$!
trap 'kill $(jobs -p) 2>/dev/null' EXIT  # only what still runs
. "$(dirname "$0")/window_manager.sh"
start_openbox || exit 1
"$@"
