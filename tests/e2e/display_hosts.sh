#!/bin/bash
# A DISPLAY that names a host, where the host or the name server does not
# answer: the start ends within the probe's deadline, with its line, rather
# than wait out TCP's retries or the resolver's. In a network and mount
# namespace of the test's own, where the hosts file, the resolver and both
# peers lead only to the namespace's loopback: no packet leaves the machine.
# Usage: display_hosts.sh path/to/turlikon   (as root)
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
if [ "$(id -u)" != 0 ]; then
    echo "note: not root: no namespaces of the test's own, so nothing is checked"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '127.0.0.1 localhost\n127.0.0.1 blackhole.turlikon.test\n' >"$work/hosts"
printf 'nameserver 127.0.0.1\noptions timeout:5 attempts:3\n' >"$work/resolv.conf"
printf 'hosts: files dns\n' >"$work/nsswitch.conf"

# what | the line | DISPLAY
rows=(
    "a host that drops every packet|turlikon: cannot start: the X server at blackhole.turlikon.test:0 does not answer|blackhole.turlikon.test:0"
    "a host that no name server answers for|turlikon: cannot start: the X server at nowhere.turlikon.test:0 does not answer|nowhere.turlikon.test:0"
)
# shellcheck disable=SC2016 # expanded inside the namespace
unshare --net --mount --propagation private --fork --kill-child bash -c '
    set -u
    work=$1 here=$2 program=$3; shift 3
    . "$here/checks.sh"
    mount --bind "$work/hosts" /etc/hosts
    mount --bind "$work/resolv.conf" /etc/resolv.conf
    mount --bind "$work/nsswitch.conf" /etc/nsswitch.conf
    ip link set lo up
    /usr/bin/python3 "$here/fake_peer.py" tcp-full 127.0.0.1:6000 &
    /usr/bin/python3 "$here/fake_peer.py" udp-silent 127.0.0.1:53 &
    for _ in $(seq 50); do ss -ltn | grep -q ":6000 " && ss -lun | grep -q ":53 " && break; sleep 0.1; done
    for row in "$@"; do
        IFS="|" read -r what line display <<<"$row"
        start=$(date +%s%N)
        env -u WAYLAND_DISPLAY DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=disabled: timeout 20 "$program" >/dev/null 2>"$work/err" </dev/null
        status=$?
        took=$(( ($(date +%s%N) - start) / 1000000 ))
        first=$(head -1 "$work/err")
        if [ $status != 1 ]; then fail "$what: status $status after $took ms, not 1"; cat "$work/err"
        elif [ "$first" != "$line" ]; then fail "$what: stderr reads \"$first\", not \"$line\""
        elif [ $took -gt 10000 ]; then fail "$what: $took ms, far past the probe'"'"'s 3 s"
        else echo "ok: $what: status 1 after $took ms, \"$first\""; fi
    done
    kill $(jobs -p) 2>/dev/null
    finish
' _ "$work" "$here" "$program" "${rows[@]}"
