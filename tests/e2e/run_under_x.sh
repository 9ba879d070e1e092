#!/bin/sh
# Runs a command in a fresh X server of its own, so that tests needing a real
# display work from a plain shell (and from ctest) alike.
exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" "$@"
