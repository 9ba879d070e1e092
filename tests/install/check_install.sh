#!/bin/bash
# Installs the build into a scratch DESTDIR and packs it as a .deb, then
# checks both as a desktop would see them.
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

check "bin/turlikon is installed and executable" test -x "$root/usr/bin/turlikon"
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
PATH="$root/usr/bin:\$PATH" $exec_line &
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
if [ -f "$deb" ]; then
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 fonts-liberation; do
        check "the package depends on $needed" grep -q "\b$needed\b" <<<"$depends"
    done
    contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for file in usr/bin/turlikon usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
                usr/share/icons/hicolor/256x256/apps/$id.png usr/share/icons/hicolor/scalable/apps/$id.svg; do
        check "the package holds $file" grep -qx "./$file" <<<"$contents"
    done
fi

[ $failures -eq 0 ] && echo "all checks passed"
exit $((failures > 0))
