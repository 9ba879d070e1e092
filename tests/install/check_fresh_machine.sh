#!/bin/bash
# `make run` on a machine that has only what building needs: in a throwaway
# copy of the system (an overlay of / in mount and process namespaces of its
# own, its writes in a tmpfs that goes with them), every package that the
# test and bench lists name and the build list does not is purged with what
# it alone needed, unless what stays needs it. There `make run`, in a copy of the
# source as a fresh clone holds it, installs what it is missing, builds and
# starts the program, whose window must come up on an X server outside,
# 170 x 284. The machine is left as it was. Needs root; skipped otherwise.
# Usage: check_fresh_machine.sh SOURCE_DIR
set -u
source=$(cd "$1" && pwd)
. "$source/tests/e2e/checks.sh"
if [ "$(id -u)" != 0 ]; then
    echo "skipped: a throwaway copy of the system needs root"
    exit 77
fi

stage=/var/tmp/turlikon-fresh-machine.$$
mkdir -p "$stage/tree"
trap 'rm -rf "$stage"' EXIT
"$source/tools/copy-source.sh" "$stage/tree"

names() { "$source/tools/install-packages.sh" --names "$@" | sort -u; }
comm -23 <(names test bench) <(names build) >"$stage/purge.txt"

cat >"$stage/inside.sh" <<'INSIDE'
#!/bin/bash
# Run inside the throwaway system, the X server's socket bound in.
set -u
stage=$1
. "$stage/tree/tests/e2e/checks.sh"
export DEBIAN_FRONTEND=noninteractive SUDO_FORCE_REMOVE=yes
installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }
present=$(for package in $(cat "$stage/purge.txt"); do installed "$package" && echo "$package"; done)
# Marked as installed for others' sake and removed in one step: a purge of
# one first would have apt install a stand-in for whatever still depends on
# it (on Debian 13, dbus-daemon:i386 for the session bus that dconf-service
# asks for). What building needs stays, Recommends or not.
# shellcheck disable=SC2086 # one word a package
check "apt-get purges the test and bench packages" \
    bash -c "apt-mark auto $(echo $present) >'$stage/purge.log' 2>&1 &&
        apt-get autoremove --purge -y -o APT::AutoRemove::RecommendsImportant=false \
            -o APT::AutoRemove::SuggestsImportant=false >>'$stage/purge.log' 2>&1"
left=$(for package in $(cat "$stage/purge.txt"); do installed "$package" && echo "$package"; done)
# What stays, the packages that stay depend on (on Debian 13,
# fonts-noto-core, gir1.2-glib-2.0 and libglib2.0-bin): a machine with only
# the build packages has them too.
[ -z "$left" ] || echo "kept, as what stays depends on them:" $left
echo "$(dpkg-query -W -f='${Status}\n' | grep -c 'ok installed') packages installed"
start=$SECONDS
make -C "$stage/tree" run >"$stage/run.log" 2>&1
status=$?
echo "make run took $((SECONDS - start)) s"
check "make run installs, builds and ends when the window is closed (status $status)" test "$status" = 0
[ "$status" = 0 ] || tail -30 "$stage/run.log"
exit $failures
INSIDE

# The window is looked for from outside, in an X server of the test's own.
cat >"$stage/outside.sh" <<'OUTSIDE'
#!/bin/bash
set -u
stage=$1
. "$stage/tree/tests/e2e/checks.sh"
. "$stage/tree/tests/e2e/window_manager.sh"
start_openbox || exit 1
xhost +si:localuser:root >/dev/null
unshare --mount --pid --fork --kill-child --propagation private bash -c '
    set -e
    top=$(mktemp -d /run/turlikon-fresh-machine.XXXXXX)
    mount -t tmpfs tmpfs "$top"
    mkdir -p "$top/upper" "$top/work" "$top/root"
    mount -t overlay overlay -o lowerdir=/,upperdir="$top/upper",workdir="$top/work" "$top/root"
    mount -t proc proc "$top/root/proc"
    # The overlay shows the root file system alone: where /tmp is a tmpfs of
    # its own (as on Debian 13), its /tmp has no .X11-unix.
    mkdir -p "$top/root/tmp/.X11-unix"
    for d in sys dev tmp/.X11-unix; do mount --rbind /$d "$top/root/$d"; done
    exec chroot "$top/root" env DISPLAY="$DISPLAY" bash "$1/inside.sh" "$1"
' _ "$stage" >"$stage/inside.out" 2>&1 &
inside=$!
# Purging and building take minutes; the window, once built, comes at once.
window=""
for _ in $(seq 1200); do
    window=$(xdotool search --onlyvisible --name '^Turlikon$' 2>/dev/null | head -1)
    [ -n "$window" ] || ! kill -0 "$inside" 2>/dev/null && break
    sleep 0.5
done
check "the program's window comes up" test -n "$window"
if [ -n "$window" ]; then
    size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    check "the window is 170 x 284 (it is $size)" test "$size" = 170x284
    wmctrl -c Turlikon
fi
# Closed, the program ends and make run with it; otherwise the namespace goes.
for _ in $(seq 100); do kill -0 "$inside" 2>/dev/null || break; sleep 0.2; done
kill "$inside" 2>/dev/null
wait "$inside"
inner=$?
cat "$stage/inside.out"
check "everything inside passed" test "$inner" = 0
kill "$wm_pid"
finish
OUTSIDE

status_before=$(md5sum /var/lib/dpkg/status)
start=$SECONDS
"$source/tests/e2e/run_under_x.sh" bash "$stage/outside.sh" "$stage"
status=$?
echo "the fresh machine took $((SECONDS - start)) s"
rmdir /run/turlikon-fresh-machine.* 2>/dev/null
check "the throwaway machine's checks passed" test "$status" = 0
check "outside, dpkg's status is as it was" test "$(md5sum /var/lib/dpkg/status)" = "$status_before"
finish
