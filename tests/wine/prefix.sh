#!/bin/sh
# The Wine of a build's own tests, in one folder made before the first test
# and removed after the last: the prefix, a home and a TMPDIR (where the
# wineserver keeps its socket), so that nothing of it is left elsewhere.
#   prefix.sh start FOLDER   a new prefix, and its wineserver started, so that
#                            no test waits for one to start and end
#   prefix.sh stop FOLDER    that wineserver ended (that prefix's alone), and
#                            the folder removed
# The tests run with the same WINEPREFIX, HOME and TMPDIR (tests/CMakeLists.txt).
set -eu
mode=$1
root=$2
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX="$root/prefix" HOME="$root/home" TMPDIR="$root/tmp" WINEDEBUG=-all DISPLAY=
# No Mono or Gecko, which nothing here needs and Wine would offer to
# download; no menu entries for the prefix's programs.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

stop() {
    [ -d "$root" ] || return 0
    if [ -d "$WINEPREFIX" ]; then
        # -k asks this prefix's server to end, and returns at once; -w waits.
        timeout 30 "$wineserver" -k 2>/dev/null || true
        timeout 30 "$wineserver" -w 2>/dev/null || true
    fi
    rm -rf "$root"
}

case $mode in
start)
    stop
    mkdir -p "$WINEPREFIX" "$HOME" "$TMPDIR"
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
