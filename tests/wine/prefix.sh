#!/bin/sh
# The Wine of a build's own tests, in one folder made before the first test
# and removed after the last: the prefix and a home. Debian's wineserver
# keeps its socket in a folder of its own in /tmp, wine-XXXXXX/server-DEV-INO
# after the prefix, and leaves it there when it ends: stop removes it.
#   prefix.sh start FOLDER   a new prefix, and its wineserver started, so that
#                            no test waits for one to start and end
#   prefix.sh stop FOLDER    that wineserver ended (that prefix's alone), and
#                            the folder removed
# The tests run with the same WINEPREFIX and HOME (tests/CMakeLists.txt), and
# without TMPDIR: Debian 13's Wine 10 aborts ("free(): invalid pointer"),
# wine and wineserver alike, whenever it is set.
set -eu
mode=$1
root=$2
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX="$root/prefix" HOME="$root/home" WINEDEBUG=-all DISPLAY=
unset TMPDIR
# No Mono or Gecko, which nothing here needs and Wine would offer to
# download; no menu entries for the prefix's programs.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

stop() {
    [ -d "$root" ] || return 0
    if [ -d "$WINEPREFIX" ]; then
        # -k asks this prefix's server to end, and returns at once; -w waits.
        timeout 30 "$wineserver" -k 2>/dev/null || true
        timeout 30 "$wineserver" -w 2>/dev/null || true
        # The server's folder is named after the prefix's device and inode.
        # shellcheck disable=SC2046 # two numbers
        server=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
        for folder in /tmp/wine-*/"$server" "/tmp/.wine-$(id -u)/$server"; do
            [ -d "$folder" ] && [ -O "$folder" ] || continue
            rm -rf "$folder"
            rmdir "${folder%/*}" 2>/dev/null || true
        done
    fi
    rm -rf "$root"
}

case $mode in
start)
    stop
    mkdir -p "$WINEPREFIX" "$HOME"
    # The server and the services that wineboot starts stay until stop: with
    # the test's own output open, CTest would wait for them. What they say
    # goes to a log, shown where the start fails.
    log="$root/start.log"
    {
        # Started first: a test's end is then not the server's. It goes to
        # the background once it listens.
        timeout 30 "$wineserver" -p &&
            # No desktop process yet: made here, with no display, it would
            # keep every later window from coming up (none in 150 s). The
            # first window of a test starts one on the test's display.
            WINEDLLOVERRIDES="$WINEDLLOVERRIDES;explorer.exe=d" timeout 120 "$wine" wineboot -i &&
            timeout 60 "$wine" cmd /c exit 0
    } </dev/null >"$log" 2>&1 || { cat "$log"; exit 1; }
    # A new prefix has no fonts of its own: "MS Sans Serif" would resolve
    # to Liberation Sans, 12 pixels high where the form was designed at 13.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    ;;
stop) stop ;;
*) echo "usage: $0 start|stop FOLDER" >&2; exit 2 ;;
esac
