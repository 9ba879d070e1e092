#!/bin/bash
# Installs the build into a scratch DESTDIR and packs it as a .deb, then
# checks both as a desktop and lintian would see them; as root, it installs
# the package for real, starts the installed program from its menu entry and
# removes the package again.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@" >"$work/out" 2>&1; then echo "ok: $what"; else fail "$what"; cat "$work/out"; fi; }

id=io.github.turlikon.Turlikon
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: install"; exit 1; }

check "games/turlikon is installed and executable" test -x "$root/usr/games/turlikon"
check "the manual page turlikon(6)" bash -c "zcat '$root/usr/share/man/man6/turlikon.6.gz' | grep -q '^.SH EXIT STATUS'"
check "the copyright file names the MIT licence" grep -q "^License: Expat" "$root/usr/share/doc/turlikon/copyright"
check "the metainfo names the MIT licence" grep -q "<project_license>MIT</project_license>" "$root/usr/share/metainfo/$id.metainfo.xml"
check "the desktop entry validates" desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "the metainfo validates" appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    check "icon $size x $size" test "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}"
done
check "scalable icon" grep -q "<svg" "$root/usr/share/icons/hicolor/scalable/apps/$id.svg"
entry=$root/usr/share/applications/$id.desktop
check "the entry names its icon and a menu" \
    bash -c "grep -qx 'Icon=$id' '$entry' && grep -q '^Categories=Game;' '$entry' && grep -qx 'Terminal=false' '$entry'"

# The program starts from its menu entry's Exec, and shows its window.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
cat >"$work/start.sh" <<START
PATH="$root/usr/games:\$PATH" $exec_line &
window=\$(timeout 15 xdotool search --sync --onlyvisible --name '^Turlikon\$' | head -1)
kill %1
test -n "\$window"
START
check "the installed program starts from its Exec line and shows its window" \
    "$source/tests/e2e/run_under_x.sh" bash "$work/start.sh"

# The Debian package.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null 2>&1)
deb=$(ls "$work"/package/turlikon_*.deb 2>/dev/null | head -1)
check "cpack builds a .deb" test -f "$deb"
[ -f "$deb" ] || exit 1
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 fonts-dejavu-core fonts-liberation; do
    check "the package depends on $needed" grep -q "\b$needed\b" <<<"$depends"
done
check "the package recommends qt6-wayland" test "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in usr/games/turlikon usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
            usr/share/icons/hicolor/256x256/apps/$id.png usr/share/icons/hicolor/scalable/apps/$id.svg \
            usr/share/man/man6/turlikon.6.gz usr/share/doc/turlikon/copyright usr/share/doc/turlikon/changelog.gz; do
    check "the package holds $file" grep -qx "./$file" <<<"$contents"
done
lintian -EvIL +pedantic "$deb" >"$work/lintian" 2>&1
check "lintian finds no error and no warning" bash -c "! grep -E '^(E|W):' '$work/lintian'"
grep -E '^(E|W):' "$work/lintian"

# The real install, as an administrator would: only as root, and never over
# a Turlikon that is installed already.
if [ "$(id -u)" != 0 ] || dpkg-query -W -f='${Status}' turlikon 2>/dev/null | grep -q "ok installed"; then
    echo "note: not root, or Turlikon is installed already: the package is not installed here"
else
    trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y turlikon >/dev/null 2>&1; rm -rf "$work"' EXIT
    trap 'exit 1' INT TERM
    check "apt-get installs the package" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb"
    installed_exec=$(sed -n 's/^Exec=//p' "/usr/share/applications/$id.desktop")
    # A user's PATH, as Debian's /etc/profile sets it: root's has no /usr/games.
    cat >"$work/start_installed.sh" <<START
PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games $installed_exec &
window=\$(timeout 15 xdotool search --sync --onlyvisible --name '^Turlikon\$' | head -1)
[ -n "\$window" ] || { echo "no window"; exit 1; }
size=\$(xwininfo -id "\$window" | awk '/Width:/ {w=\$2} /Height:/ {h=\$2} END {print w "x" h}')
title=\$(xdotool getwindowname "\$window")
kill %1
test "\$size,\$title" = "170x284,Turlikon" || { echo "window \$size, title '\$title'"; false; }
START
    check "the installed program starts from its menu entry: 170 x 284, 'Turlikon'" \
        "$source/tests/e2e/run_under_x.sh" bash "$work/start_installed.sh"
    check "apt-get removes the package" env DEBIAN_FRONTEND=noninteractive apt-get purge -y turlikon
    left=""
    for file in $contents; do
        [ -d "/$file" ] || { [ -e "/$file" ] && left="$left /$file"; }
    done
    check "nothing of the package is left behind" test -z "$left"
    [ -z "$left" ] || echo "left:$left"
    check "dpkg no longer knows the package" bash -c "! dpkg-query -W -f='\${Status}' turlikon 2>/dev/null | grep -q 'ok installed'"
fi

[ $failures -eq 0 ] && echo "all checks passed"
exit $((failures > 0))
