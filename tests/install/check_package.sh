#!/bin/bash
# The Debian packages as `make deb` builds them (tools/build-deb.sh, that is
# dpkg-buildpackage): what the binary package holds and needs, lintian on the
# .changes, a second build at another path and time that must give the same
# bytes, and, as root, in a throwaway copy of the system: apt-get installs
# the .deb, the program starts from its menu entry, the autopkgtest passes,
# and the package is purged. The machine is left as it was.
# Usage: check_package.sh SOURCE_DIR
set -u
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$source/tests/e2e/checks.sh"
quiet() { "$@" >"$work/out" 2>&1 || { cat "$work/out"; false; }; }

id=io.github.turlikon.Turlikon
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
check "dpkg-buildpackage builds the source and binary packages" quiet "$source/tools/build-deb.sh" "$work/first"
deb=$work/first/turlikon_${version}_$(dpkg --print-architecture).deb
changes=${deb%.deb}.changes
[ -f "$deb" ] && [ -f "$changes" ] || finish

depends=$(dpkg-deb -f "$deb" Depends)
# Debian 13's Qt libraries carry the 64-bit time_t's "t64" in their names.
for needed in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 fonts-dejavu-core fonts-liberation; do
    check "the package depends on $needed" grep -Eq "\b${needed//+/\\+}(t64)?\b" <<<"$depends"
done
# QtSvg's icon engine draws GNOME's symbolic icons: Debian 13 ships it apart.
check "the package recommends qt6-wayland, adwaita-qt6 and QtSvg's icon engine" \
    test "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland, adwaita-qt6, qt6-svg-plugins | libqt6svg6"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in usr/games/turlikon usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
            usr/share/icons/hicolor/256x256/apps/$id.png usr/share/icons/hicolor/scalable/apps/$id.svg \
            usr/share/man/man6/turlikon.6.gz usr/share/doc/turlikon/copyright usr/share/doc/turlikon/changelog.gz; do
    check "the package holds $file" grep -qx "./$file" <<<"$contents"
done
check "the package's binary is built with bindnow" \
    bash -c "dpkg-deb --fsys-tarfile '$deb' | tar -xO ./usr/games/turlikon > '$work/binary' && readelf -d '$work/binary' | grep -q BIND_NOW"
check "the package's binary has no RUNPATH: libraries come from the system alone" \
    bash -c "! readelf -d '$work/binary' | grep -Eq '\((RUNPATH|RPATH)\)'"
# Qt's private API holds only for the Qt it was built against: the ABI that
# the package of its libQt6Core provides, named qt6-base-abi on Debian 12 and
# qt6-base-private-abi on 13.
core=$(dpkg-query -S "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libQt6Core.so.6" | cut -d: -f1)
qt=$(dpkg-query -W -f='${Version}' "$core" | sed 's/[-+~].*//')
check "the package depends on the Qt ABI it was built against ($core $qt)" \
    grep -Eq "qt6-base-(private-)?abi \(= ${qt//./\\.}\)" <<<"$depends"
# Its temporary files, which it leaves, in the test's own folder.
mkdir "$work/tmp" && TMPDIR=$work/tmp lintian -EvIL +pedantic "$changes" >"$work/lintian" 2>&1
check "lintian on the .changes finds no error and no warning" bash -c "! grep -E '^(E|W):' '$work/lintian'"
grep -E '^(E|W):' "$work/lintian"

# Reproducible: another path, another time, the same bytes.
sleep 1
check "a second build, at another path, succeeds" quiet "$source/tools/build-deb.sh" "$work/second/elsewhere"
check "the two .deb files are identical byte for byte" cmp "$deb" "$work/second/elsewhere/${deb##*/}"

if [ "$(id -u)" != 0 ]; then
    echo "note: not root: the package is not installed in a throwaway system here"
    finish
fi

# The throwaway system: an overlay of / in a mount namespace of its own, its
# writes in a tmpfs that goes with the namespace.
stage=/var/tmp/turlikon-package-test.$$
mkdir -p "$stage"
trap 'rm -rf "$work" "$stage"' EXIT
cp "$deb" "$work"/first/turlikon_"$version".dsc "$work"/first/turlikon_"$version".tar.xz "$stage/"
cat >"$stage/inside.sh" <<'INSIDE'
#!/bin/bash
# Run inside the throwaway system: each step prints "ok: ..." or "FAIL: ...".
set -u
stage=$1 id=$2 deb=$3 dsc=$4
. "$stage/checks.sh"
export DEBIAN_FRONTEND=noninteractive
check "apt-get installs the package" bash -c "apt-get install -y --no-install-recommends '$stage/$deb' >'$stage/apt.log' 2>&1"
exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$id.desktop")
# A user's PATH, as Debian's /etc/profile sets it: root's has no /usr/games.
cat >"$stage/start.sh" <<START
PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games $exec_line &
window=\$(timeout 20 xdotool search --sync --onlyvisible --name '^Turlikon\$' | head -1)
[ -n "\$window" ] || { echo "no window"; exit 1; }
size=\$(xwininfo -id "\$window" | awk '/Width:/ {w=\$2} /Height:/ {h=\$2} END {print w "x" h}')
title=\$(xdotool getwindowname "\$window")
kill %1
test "\$size,\$title" = "170x284,Turlikon" || { echo "window \$size, title '\$title'"; false; }
START
check "the installed program starts from its menu entry: 170 x 284, 'Turlikon'" \
    xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" bash "$stage/start.sh"
check "autopkgtest can be had" bash -c "apt-get install -y --no-install-recommends autopkgtest >'$stage/apt2.log' 2>&1"
autopkgtest --no-built-binaries "$stage/$deb" "$stage/$dsc" -- null >"$stage/autopkgtest.log" 2>&1
check "the autopkgtest passes" grep -Eq '^window +PASS' "$stage/autopkgtest.log"
grep -Eq '^window +PASS' "$stage/autopkgtest.log" || tail -40 "$stage/autopkgtest.log"
contents=$(dpkg-deb -c "$stage/$deb" | awk '{print $6}')
check "apt-get purges the package" bash -c "apt-get purge -y turlikon >'$stage/apt3.log' 2>&1"
left=""
for file in $contents; do [ -d "/$file" ] || { [ -e "/$file" ] && left="$left /$file"; }; done
check "nothing of the package is left behind" test -z "$left"
exit $failures
INSIDE
cp "$source/tests/e2e/checks.sh" "$stage/"
status_before=$(md5sum /var/lib/dpkg/status)
games_before=$(ls -A /usr/games 2>/dev/null)
unshare --mount --propagation private bash -c '
    set -e
    top=$(mktemp -d /run/turlikon-throwaway.XXXXXX)
    mount -t tmpfs tmpfs "$top"
    mkdir -p "$top/upper" "$top/work" "$top/root"
    mount -t overlay overlay -o lowerdir=/,upperdir="$top/upper",workdir="$top/work" "$top/root"
    for d in proc sys dev; do mount --rbind /$d "$top/root/$d"; done
    chroot "$top/root" bash "$1/inside.sh" "$1" "$2" "$3" "$4"
' _ "$stage" "$id" "${deb##*/}" "turlikon_$version.dsc" >"$work/inside" 2>&1
cat "$work/inside"
failures=$((failures + $(grep -c '^FAIL' "$work/inside")))
grep -q '^ok: the autopkgtest passes' "$work/inside" || fail "the throwaway system did not run the autopkgtest"
rmdir /run/turlikon-throwaway.* 2>/dev/null
check "outside, dpkg's status is as it was" test "$(md5sum /var/lib/dpkg/status)" = "$status_before"
check "outside, /usr/games is as it was" test "$(ls -A /usr/games 2>/dev/null)" = "$games_before"
check "outside, dpkg knows no turlikon" bash -c "! dpkg-query -W -f='\${Status}' turlikon 2>/dev/null | grep -q 'ok installed'"
finish
