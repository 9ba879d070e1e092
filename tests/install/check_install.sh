#!/bin/bash
# Installs the build into a scratch DESTDIR, as `make install` does, checks
# what it installed as a desktop would see it, and starts the installed
# program from its menu entry. (The Debian package: check_package.sh.)
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$source/tests/e2e/checks.sh"

id=io.github.turlikon.Turlikon
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: install"; exit 1; }

check "games/turlikon is installed and executable" test -x "$root/usr/games/turlikon"
# Libraries come from the system alone, wherever the program is started.
no_runpath() { ! readelf -d "$1" | grep -Eq '\((RUNPATH|RPATH)\)'; }
check "the built program has no RUNPATH (an empty entry is the working directory)" no_runpath "$build/src/window/turlikon"
check "the installed program has no RUNPATH" no_runpath "$root/usr/games/turlikon"
check "the manual page turlikon(6)" bash -c "zcat '$root/usr/share/man/man6/turlikon.6.gz' | grep -q '^.SH EXIT STATUS'"
check "the copyright file names the MIT licence" grep -q "^License: Expat" "$root/usr/share/doc/turlikon/copyright"
check "the metainfo names the MIT licence" grep -q "<project_license>MIT</project_license>" "$root/usr/share/metainfo/$id.metainfo.xml"
# Debian 12's desktop-file-validate (0.26) knows the entry's format up to
# version 1.4; SingleMainWindow, which keeps "New Window" out of GNOME's
# menus, comes with 1.5, and lintian knows it. Any other complaint counts.
validates() {
    desktop-file-validate "$1" | grep -v 'contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"' | grep . && return 1
    return 0
}
check "the desktop entry validates (version 1.5)" validates "$root/usr/share/applications/$id.desktop"
check "the desktop entry has one main window" grep -qx 'SingleMainWindow=true' "$root/usr/share/applications/$id.desktop"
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

finish
