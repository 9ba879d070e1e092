#!/bin/bash
# The other Debian release in a system of its own: Debian 13 on a Debian 12
# machine, Debian 12 on a Debian 13 one. The system is made by mmdebstrap
# from Debian's archive into DIR/root, with every package that the lists in
# packages/ name for that release, and made again only when those lists,
# install-packages.sh or the recipe below change. The source goes in as a fresh clone would hold it,
# uncommitted changes included (committed there), and the command runs
# there, in /work/turlikon.
#
# The system never sees the host's /dev, /run or /tmp, and cannot change the
# host's kernel: its package scripts and tests run in mount, PID, IPC and UTS
# namespaces of its own, with a /dev of a few nodes and a devpts of its own,
# a /run and /tmp in tmpfs, /sys and /proc/sys read-only, and no host folder
# that it can write but DIR. The host's owners, groups, files in /run and
# /dev, and kernel settings are read before and after, and must be the same.
#
# Usage: other-release.sh DIR [COMMAND...]    (default: make test)
#        other-release.sh DIR --shell         a shell in it, for one test
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)
shift
[ $# -gt 0 ] || set -- make test
if [ "$(id -u)" != 0 ]; then
    exec sudo "$0" "$dir" "$@"
fi

this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case "$this" in
    bookworm) other=trixie ;;
    trixie) other=bookworm ;;
    *) echo "other-release.sh: this is '$this', neither Debian 12 (bookworm) nor 13 (trixie)" >&2; exit 2 ;;
esac
root=$dir/root

# What decides the system's contents: the release, the lists, how they are
# read, and how the system is made, which changes with "recipe".
recipe=1
wanted=$( (echo "$other $recipe"; cd "$here" && cat packages/{build,test,windows,bench}.txt tools/install-packages.sh) | sha256sum | cut -d' ' -f1)

# The host as a package script or test could change it.
host_state() {
    find /run /dev -xdev \( -path /run/user -o -path '/run/turlikon-*' \) -prune -o -printf '%p %u %g %m\n' 2>/dev/null | sort || true
    # Settings that may be written; the ones that the kernel moves by itself
    # are left out.
    find /proc/sys -type f -perm -u+w ! -name ns_last_pid ! -path '*/random/*' ! -name 'inode-nr' ! -name 'file-nr' \
        ! -name 'dentry-state' ! -name 'stat_interval' -print0 2>/dev/null |
        xargs -0 grep -H . 2>/dev/null | sort || true
}

# Runs "$@" chrooted into $root, in namespaces of its own.
inside() {
    unshare --mount --pid --fork --kill-child --ipc --uts --propagation private \
        /bin/bash -s "$root" "$@" <<'ENTER'
set -euo pipefail
root=$1
shift
mount -n --bind "$root" "$root"
mount -n -t proc proc "$root/proc"
mount -n --bind "$root/proc/sys" "$root/proc/sys"
mount -n -o remount,bind,ro "$root/proc/sys"
mount -n --rbind /sys "$root/sys"
mount -n -o remount,bind,ro "$root/sys"
mount -n -t tmpfs -o mode=755,nosuid tmpfs "$root/dev"
for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount -n --bind "/dev/$node" "$root/dev/$node"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -n -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -n -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -n -t tmpfs -o mode=755,nosuid tmpfs "$root/run"
# Package scripts that see no systemd take this for a system at boot and
# apply its settings (procps runs sysctl --system): tell them it has booted.
mkdir -p "$root/run/systemd/system" "$root/run/lock"
mount -n -t tmpfs -o mode=1777 tmpfs "$root/tmp"
exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" "$@"
ENTER
}

before=$(mktemp)
trap 'rm -f "$before"' EXIT
host_state >"$before"

if [ "$(cat "$dir/stamp" 2>/dev/null)" != "$wanted" ]; then
    echo "other-release.sh: making a Debian $other system in $root"
    rm -rf --one-file-system "$root" "$dir/stamp"
    # mmdebstrap's own chroot sees the host's /proc: its package scripts must
    # not write the host's kernel settings either. The mounts it makes must
    # not note themselves in the host's /run.
    unshare --mount --propagation private /bin/bash -c '
        set -e
        mount -n --bind /proc/sys /proc/sys && mount -n -o remount,bind,ro /proc/sys
        mount -n -t tmpfs -o mode=755 tmpfs /run
        exec mmdebstrap --mode=root --variant=apt --architectures=amd64,i386 \
            --include=ca-certificates,git,make,sudo "$1" "$2"' _ "$other" "$root"
    # No service of the system starts while its packages are installed.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    mkdir -p "$root/work/turlikon"
    "$here/tools/copy-source.sh" "$root/work/turlikon"
    inside sh /work/turlikon/tools/install-packages.sh build test windows bench
    echo "$wanted" >"$dir/stamp"
fi

# A fresh clone's files, over the build folders of the last run, in a
# repository of their own: the package and the fresh machine are made from
# what git holds.
tree=$root/work/turlikon
mkdir -p "$tree"
find "$tree" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf --one-file-system {} +
"$here/tools/copy-source.sh" "$tree"
git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=Turlikon -c user.email=turlikon@localhost commit -qm "The tree under test"

# The command runs under a shell that stays as the system's first process,
# as an init would: a program whose parent is process 1 takes itself for
# orphaned (ibus-daemon ends at once), and orphans are reaped.
status=0
if [ "$1" = --shell ]; then
    inside /bin/bash -c 'cd /work/turlikon && bash -i; exit $?' || status=$?
else
    inside /bin/bash -c 'cd /work/turlikon && "$@"; exit $?' _ "$@" || status=$?
fi

if ! host_state | diff -u "$before" - >"$dir/host-changes.diff"; then
    echo "other-release.sh: the Debian $other system changed the host:" >&2
    head -40 "$dir/host-changes.diff" >&2
    exit 1
fi
exit "$status"
