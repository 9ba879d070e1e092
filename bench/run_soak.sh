#!/bin/bash
# Runs the soak in a real X server with a window manager.
# Usage: run_soak.sh BUILD_DIR [MINUTES]
set -eu
"$(dirname "$0")/../tests/e2e/run_under_x.sh" bash -c '. "$2/window_manager.sh" && start_openbox && "$0" "$1"' \
    "$1/bench/bench_soak" "${2:-10}" "$(cd "$(dirname "$0")/../tests/e2e" && pwd)"
