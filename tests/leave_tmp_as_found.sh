#!/bin/sh
# Runs a suite, then takes away the socket folders that the X servers and
# session managers it started made in /tmp, where they were not there
# before and are empty again: Xvfb makes /tmp/.X11-unix, and xsm
# /tmp/.ICE-unix, and neither takes it away. Around the whole suite, not
# each test: tests run side by side, and a folder taken from under a server
# that is starting would fail it.
# Usage: leave_tmp_as_found.sh [NAME=VALUE]... COMMAND [ARGUMENT]...
made=""
for dir in /tmp/.X11-unix /tmp/.ICE-unix; do
    [ -e "$dir" ] || made="$made $dir"
done
env "$@"
status=$?
for dir in $made; do rmdir "$dir" 2>/dev/null; done
exit $status
