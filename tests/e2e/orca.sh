#!/bin/bash
# What a screen reader user hears: Orca itself, on a private session bus and
# accessibility bus, in an X server of the test's own, beside the real
# program. Orca's debug log holds every SPEECH OUTPUT it would have spoken.
# Usage: orca.sh path/to/turlikon   (run as private_bus.sh run_under_x.sh orca.sh …)
set -u
program=$1
work=$(mktemp -d)
# Only what still runs: a pid already ended may belong to another process by
# now, such as another test's X server.
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

# Orca will not start beside another Orca of the same user, such as that of
# another build's test run: wait for it. The lock is Orca's own program,
# which every run opens and none leaves behind.
exec 9</usr/bin/orca
flock -w 110 9 || { echo "FAIL: another Orca ran for too long"; exit 1; }

/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 &
bus=$!
. "$(dirname "$0")/window_manager.sh"
start_openbox || exit 1
export HOME=$work/home  # no saved Orca settings
mkdir -p "$HOME"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >/dev/null 2>&1 &
app=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
[ -n "$window" ] || { echo "FAIL: the window did not appear"; exit 1; }
log=$work/orca.log
# Orca opens its log with Python's default buffering, which shows nothing for
# seconds and then a burst: opened line-buffered instead, it is read live.
# Orca logs less with speech off (Orca 48 nothing of a notification), and
# speech-dispatcher stalls without a sound device: its factory is replaced
# by a speech server that says nothing.
mkdir "$work/python"
cat >"$work/python/sitecustomize.py" <<'PYTHON'
import builtins
import importlib.abc
import importlib.util
import os
import sys

_open = builtins.open


def _open_log_by_lines(file, mode="r", buffering=-1, *args, **kwargs):
    if file == os.environ.get("TURLIKON_ORCA_LOG") and "w" in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _open_log_by_lines


class _SilentSpeechFactory(importlib.abc.MetaPathFinder, importlib.abc.Loader):
    def find_spec(self, name, path, target=None):
        if name == "orca.speechdispatcherfactory":
            return importlib.util.spec_from_loader(name, self)
        return None

    def create_module(self, spec):
        return None

    def exec_module(self, module):
        from orca import speechserver

        class SpeechServer(speechserver.SpeechServer):
            only = None

            @staticmethod
            def getFactoryName():
                return "silent"

            @staticmethod
            def getSpeechServers():
                return [SpeechServer.getSpeechServer()]

            @staticmethod
            def getSpeechServer(info=None):
                if SpeechServer.only is None:
                    SpeechServer.only = SpeechServer()
                return SpeechServer.only

            @staticmethod
            def shutdownActiveServers():
                pass

            def getInfo(self):
                return ["silent", "silent"]

            def getVoiceFamilies(self):
                return []

        module.SpeechServer = SpeechServer


sys.meta_path.insert(0, _SilentSpeechFactory())
PYTHON
TURLIKON_ORCA_LOG=$log PYTHONPATH=$work/python \
    orca -d braille -d main-window -d splash-window --debug-file "$log" >/dev/null 2>&1 &
orca=$!
# What Orca said, one utterance a line, in Orca 43's words: Orca 48 ends
# none with a full stop, and says a notification's word apart from its text.
spoken() {
    grep -o "SPEECH OUTPUT: '[^']*'" "$log" 2>/dev/null | sed "s/^SPEECH OUTPUT: '//; s/'$//; s/ *$//; s/\.$//" |
        awk '$0 == "notification" && (getline text) > 0 { print "notification " text; next } { print }'
}
# What Orca has said so far holds at least $2 lines that match $1, within
# 40 s: a loaded machine makes Orca slow, and its log may show a line late.
spoken_times() {
    for _ in $(seq 400); do
        [ "$(spoken | grep -cE "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    echo "  (Orca did not say '$1' $2 times)"
    return 1
}
# The program's own labels, as the accessibility bus has them: the draw runs.
drawing() {
    for _ in $(seq 100); do
        /usr/bin/python3 "$(dirname "$0")/atspi_labels.py" 2>/dev/null | grep -q 'Losowanie' && return 0
        sleep 0.1
    done
    echo "  (the heading never read ' Losowanie...')"
    return 1
}
# Orca is ready once it has presented the focused Start.
# Orca 43 calls a button "push button", Orca 48 "button".
spoken_times "^Start (push )?button" 1
xdotool windowactivate --sync "$window" 2>/dev/null

# A draw by the keyboard: Space on Start, Tab, Space on Stop; each step
# once the last has been taken, and the next draw once Orca has told this
# one's result. What must not be said is judged of all said before that.
xdotool key space
drawing
xdotool key Tab
spoken_times "^Stop (push )?button" 1
xdotool key space
spoken_times "^notification Wylosowano: [1-6]$" 1
# A draw by the mouse.
xdotool mousemove --window "$window" 85 176 click 1
drawing
xdotool mousemove --window "$window" 85 232 click 1
spoken_times "^notification Wylosowano: [1-6]$" 2
kill $orca $app
for _ in $(seq 50); do kill -0 $orca 2>/dev/null || break; sleep 0.1; done

heard=$(spoken)
echo "$heard" | sed 's/^/  spoken: /'
results=$(grep -c 'Wylosowano:' <<<"$heard")
has() { grep -qxE "$1" <<<"$heard"; }
check "Orca presents the window as a frame, and Start" bash -c "$(declare -f has); heard='$heard'; has 'Turlikon frame' && has 'Start (push )?button'"
check "each of the two draws makes Orca speak 'Wylosowano:' and the number once" test "$results" = 2
check "  as a notification of both: 'notification Wylosowano: N'" \
    test "$(grep -cE '^notification Wylosowano: [1-6]$' <<<"$heard")" = 2
# The keyboard's draw is told after its Stop, before the mouse's draw.
order=$(grep -nE '^space$|Wylosowano' <<<"$heard" | cut -d: -f2- | tr '\n' '|')
check "the keyboard's draw is told after its Stop (Space, Space, then the result)" \
    grep -qE '^space\|space\|notification Wylosowano: [1-6]\|notification' <<<"$order"
check "nothing is spoken per tick" test "$(grep -cE '^[0-9]+\.?$' <<<"$heard")" = 0
check "' Losowanie...' at most once a draw" test "$(grep -c 'Losowanie' <<<"$heard")" -le 2
check "Tab moves between Start and Stop only" bash -c "! grep -q 'About' <<<'$heard'"

finish
