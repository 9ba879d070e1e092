#!/bin/bash
# What a screen reader user hears: Orca itself, on a private session bus and
# accessibility bus, in an X server of the test's own, beside the real
# program. Orca's debug log holds every SPEECH OUTPUT it would have spoken.
# Usage: orca.sh path/to/turlikon   (run inside dbus-run-session and xvfb-run)
set -u
program=$1
work=$(mktemp -d)
# Only what still runs: a pid already ended may belong to another process by
# now, such as another test's X server.
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

# Orca will not start beside another Orca of the same user, such as that of
# another build's test run: wait for it.
exec 9>"${TMPDIR:-/tmp}/turlikon-orca-$(id -u).lock"
flock -w 110 9 || { echo "FAIL: another Orca ran for too long"; exit 1; }

/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 &
bus=$!
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
sleep 1
export HOME=$work/home  # no saved Orca settings
mkdir -p "$HOME"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >/dev/null 2>&1 &
app=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
[ -n "$window" ] || { echo "FAIL: the window did not appear"; exit 1; }
log=$work/orca.log
orca -d speech -d braille -d main-window -d splash-window --debug-file "$log" >/dev/null 2>&1 &
orca=$!
# Orca writes its log as it goes, but buffered: it is read once Orca has ended.
spoken() { grep -o "SPEECH OUTPUT: '[^']*'" "$log" 2>/dev/null | sed "s/^SPEECH OUTPUT: '//; s/'$//"; }
# Orca is ready once it has presented the focused Start; its log may show it
# late, and a loaded machine makes Orca slow to start.
for _ in $(seq 200); do spoken | grep -q "^Start push button" && break; sleep 0.2; done
sleep 2
xdotool windowactivate --sync "$window" 2>/dev/null; sleep 1

# A draw by the keyboard: Space on Start, Tab, Space on Stop.
xdotool key space; sleep 1.5; xdotool key Tab; sleep 1; xdotool key space; sleep 3
# A draw by the mouse.
xdotool mousemove --window "$window" 85 176 click 1; sleep 1.5
xdotool mousemove --window "$window" 85 232 click 1; sleep 3
kill $orca $app
for _ in $(seq 50); do kill -0 $orca 2>/dev/null || break; sleep 0.1; done

heard=$(spoken)
echo "$heard" | sed 's/^/  spoken: /'
results=$(grep -c 'Wylosowano:' <<<"$heard")
has() { grep -qxF "$1" <<<"$heard"; }
check "Orca presents the window as a frame, and Start" bash -c "$(declare -f has); heard='$heard'; has 'Turlikon frame.' && has 'Start push button.'"
check "each of the two draws makes Orca speak 'Wylosowano:' and the number once" test "$results" = 2
check "  as a notification of both: 'notification Wylosowano: N.'" \
    test "$(grep -cE '^notification Wylosowano: [1-6]\.$' <<<"$heard")" = 2
# The keyboard's draw is told after its Stop, before the mouse's draw.
order=$(grep -nE '^space $|Wylosowano' <<<"$heard" | cut -d: -f2- | tr '\n' '|')
check "the keyboard's draw is told after its Stop (Space, Space, then the result)" \
    grep -qE '^space \|space \|notification Wylosowano: [1-6]\.\|notification' <<<"$order"
check "nothing is spoken per tick" test "$(grep -cE '^[0-9]+\.?$' <<<"$heard")" = 0
check "' Losowanie...' at most once a draw" test "$(grep -c 'Losowanie' <<<"$heard")" -le 2
check "Tab moves between Start and Stop only" bash -c "! grep -q 'About' <<<'$heard'"

finish
