#!/bin/bash
# Runs a command on a session bus of its own, as dbus-run-session does. The
# services that the bus starts (the accessibility bus, the desktop portal)
# keep their files in a runtime folder and a cache of the test's own, not in
# the home, and meet no display: one that found the test's X server would
# name its own accessibility bus on the root window, beside the one a test
# set up there.
# Usage: private_bus.sh COMMAND [ARGUMENT]...
set -u
dir=$(mktemp -d)
mkdir -m 700 "$dir/runtime" "$dir/cache"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$dir/runtime" XDG_CACHE_HOME="$dir/cache" \
    dbus-run-session -- "$@"
status=$?
# The desktop portal's document store, which a service on the bus may have
# started, mounts itself in the runtime folder and may outlive the bus by a
# moment: unmounted here, or its mount point would be left in /tmp.
fusermount3 -u -z "$dir/runtime/doc" 2>/dev/null
rm -rf "$dir"
exit $status
