#!/bin/bash
# The real program inside a real desktop, headless: mutter, gnome-shell or
# kwin_wayland from Debian's packages, once with the window system the
# program picks there and once with the other one (Wayland or Xwayland). The
# desktop runs in mount and network namespaces of its own, with a private
# /tmp, runtime folder, home and session bus, so that its Xwayland takes no
# display that anyone else uses, and in a process namespace, so that nothing
# of it outlives the test.
# Usage: desktop.sh mutter|gnome-shell|kwin path/to/turlikon OUTPUT_DIR
#        desktop.sh gnome-shell-start path/to/turlikon OUTPUT_DIR ROUNDS BENCH_DIR
#        (the bench's start in GNOME, with BENCH_DIR's tools)
# The screenshots and logs stay in OUTPUT_DIR.
set -eu
desktop=$1
program=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

# Behind the private /tmp, only the working folder stays reachable, through
# the current folder: what the session needs is copied into it first.
rm -rf "$out"
mkdir -p "$out/stage"
cp "$program" "$out/stage/turlikon"
cp "$here/desktop_session.py" "$here/contrast.py" "$here/adwaita_window.py" "$out/stage/"
[ -n "${FAKE_INPUT:-}" ] && cp "$FAKE_INPUT" "$out/stage/fake_input"
if [ -n "${5:-}" ]; then cp "$5/bench_start_to_screen" "$5/bench_paint_floor" "$out/stage/"; fi
mkdir -p "$out/stage/data/applications"
cp "$root/res/io.github.turlikon.Turlikon.desktop" "$out/stage/data/applications/"
cp -r "$root/res/icons" "$out/stage/data/"
cd "$out"

own_user=""
[ "$(id -u)" -eq 0 ] || own_user=--map-root-user
# shellcheck disable=SC2016 # expanded inside the namespace
exec unshare $own_user --mount --net --pid --fork --mount-proc --propagation private -- bash -c '
    set -eu
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    mkdir -m 1777 /tmp/.X11-unix /tmp/.ICE-unix
    mkdir -m 700 /tmp/run /tmp/home
    export HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/run
    exec dbus-run-session -- /usr/bin/python3 /proc/self/cwd/stage/desktop_session.py "$@"' _ "$desktop" ${4:+"$4"}
