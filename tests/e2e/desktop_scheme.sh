#!/bin/bash
# The desktop's light or dark preference and Plasma's colours, at start and
# while the program runs, published by a portal of the test's own
# (fake_portal.py), in openbox. Judged from the window's pixels: the face
# beside the number, and the number's own colour.
# Usage: private_bus.sh run_under_x.sh desktop_scheme.sh path/to/turlikon
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
. "$here/window_manager.sh"
work=$(mktemp -d)
portal_pid=
cleanup() {
    kill $(jobs -p) 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_openbox || exit 1

# The portal, fed its changes through a pipe; ready once it owns its name.
start_portal() {
    rm -f "$work/to_portal"
    mkfifo "$work/to_portal"
    /usr/bin/python3 "$here/fake_portal.py" "$@" <"$work/to_portal" >"$work/portal.out" 2>&1 &
    portal_pid=$!
    exec 8>"$work/to_portal"
    for _ in $(seq 200); do grep -q ready "$work/portal.out" && return 0; sleep 0.05; done
    fail "the portal did not come up"; cat "$work/portal.out"
    return 1
}
stop_portal() { exec 8>&-; wait $portal_pid 2>/dev/null; }

start_program() {
    env "$@" "$program" 2>"$work/err" &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Turlikon$' | head -1)
    [ -n "$window" ] || { fail "no window with $*"; cat "$work/err"; }
}
stop_program() { kill $program_pid 2>/dev/null; wait $program_pid 2>/dev/null; }

# "r,g,b" of a pixel of the window, and of the face left of the number; how
# many of the number's pixels are the colour given.
colour_at() { import -window "$window" -crop 1x1+$1+$2 +repage -depth 8 -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:; }
face() { colour_at 4 100; }
number_pixels() { import -window "$window" -crop 100x90+35+45 +repage -depth 8 txt:- | grep -c "($1)"; }
# The colour of most of the number's box that is not the face.
number_colour() {
    import -window "$window" -crop 100x90+35+45 +repage -depth 8 -format %c histogram:info:- |
        grep -v "($(face))" | sort -rn | awk -F'[()]' 'NR == 1 { print $2 }'
}
looks() {  # looks FACE TEXT: the face is FACE, and the number is drawn in TEXT
    local seen
    seen=$(face)
    [ "$seen" = "$1" ] && [ "$(number_pixels "$2")" -gt 200 ] || { last_seen="$seen, the number in $(number_colour)"; false; }
}
becomes() {  # becomes WHAT FACE TEXT [FACE TEXT]...: one of them, within 10 s
    local what=$1 pair
    shift
    for _ in $(seq 50); do
        for ((pair = 1; pair < $#; pair += 2)); do
            looks "${!pair}" "${@:pair+1:1}" && { echo "ok: $what (face ${!pair}, text ${@:pair+1:1})"; return; }
        done
        sleep 0.2
    done
    fail "$what: the face is $last_seen, not $* (face, number)"
}
last_seen=
# The heading's box, at 40, 8: seen on the face (1.2 to 1 at least), lit
# toward the text, so that the text reads on it as well as on the face.
heading_box() {  # heading_box WHAT FACE TEXT
    local box on_face text_on_box
    box=$(colour_at 40 8)
    on_face=$(/usr/bin/python3 "$here/contrast.py" "$box" "$2")
    text_on_box=$(/usr/bin/python3 "$here/contrast.py" "$box" "$3")
    if awk -v f="$on_face" -v t="$text_on_box" 'BEGIN { exit !(f >= 1.2 && t >= 4.5) }'; then
        echo "ok: $1: the heading's box $box stands out from the face ($on_face to 1), its text reads ($text_on_box to 1)"
    else
        fail "$1: the heading's box $box is $on_face to 1 on the face $2, the text $text_on_box to 1 on it"
    fi
}

# GNOME: Adwaita's dark and light palettes.
start_portal 1 && start_program XDG_CURRENT_DESKTOP=GNOME
becomes "GNOME preferring dark: dark at start" 36,36,36 255,255,255
echo "scheme 2" >&8
becomes "GNOME changed to prefer light while it runs: light" 250,250,250 50,50,50
echo "scheme 1" >&8
becomes "GNOME changed back to dark while it runs: dark" 36,36,36 255,255,255
stop_program
# The palette Qt gives that style there: Fusion's own under Qt 6.4, whose
# GTK 3 theme has none; the GTK 3 theme's light one under Qt 6.8.
start_program XDG_CURRENT_DESKTOP=GNOME QT_STYLE_OVERRIDE=Fusion
becomes "GNOME preferring dark, with a style the user chose: Qt's own palette" 239,239,239 0,0,0 250,249,248 0,0,0
stop_program
stop_portal
# GNOME 47 and later, whose libadwaita has other faces: its interface
# settings know an accent colour.
start_portal 1 accents && start_program XDG_CURRENT_DESKTOP=GNOME
becomes "GNOME 48 preferring dark: its dark at start" 34,34,38 255,255,255
echo "scheme 2" >&8
becomes "GNOME 48 changed to prefer light while it runs: its light" 250,250,251 50,50,55
stop_program
stop_portal

# Plasma: its colour scheme, from kdeglobals, read again when it changes.
mkdir -p "$work/config"
kde_scheme() {  # kde_scheme WINDOW WINDOW_TEXT BUTTON VIEW: a kdeglobals of these
    cat >"$work/config/kdeglobals.new" <<EOF
[Colors:Window]
BackgroundNormal=$1
ForegroundNormal=$2
[Colors:Button]
BackgroundNormal=$3
ForegroundNormal=$2
[Colors:View]
BackgroundNormal=$4
ForegroundNormal=$2
EOF
    mv "$work/config/kdeglobals.new" "$work/config/kdeglobals"
}
kde_scheme 32,35,38 252,252,252 41,44,48 20,22,24  # Breeze Dark
start_portal 1 &&
    start_program XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_HOME="$work/config"
becomes "Plasma in Breeze Dark: dark at start" 32,35,38 252,252,252
kde_scheme 239,240,241 35,38,41 252,252,252 255,255,255  # Breeze
echo "kde Colors:Window BackgroundNormal 239,240,241" >&8
echo "scheme 0" >&8
becomes "Plasma changed to Breeze while it runs: light" 239,240,241 35,38,41
# Plasma's own notice, with no word from the portal.
kde_scheme 32,35,38 252,252,252 41,44,48 20,22,24
echo "kglobal" >&8
becomes "Plasma's own notice of Breeze Dark: dark" 32,35,38 252,252,252
stop_program
stop_portal

# A flood of signals that change nothing, while drawing: the window keeps
# its looks and its draw, and once the flood is over the program is as
# idle and as small as before it.
rss() { awk '/^VmRSS:/ { print $2 }' /proc/$program_pid/status; }
all_wakeups() { cat /proc/$program_pid/task/*/status | awk '$1 == "voluntary_ctxt_switches:" { s += $2 } END { print s }'; }
quiet() {  # within ten spells of a second, one with no wake-up at all
    for _ in $(seq 10); do
        local before; before=$(all_wakeups); sleep 1
        [ "$(($(all_wakeups) - before))" -eq 0 ] && return 0
    done
    false
}
start_portal 1 && start_program XDG_CURRENT_DESKTOP=GNOME
becomes "GNOME preferring dark, before a flood" 36,36,36 255,255,255
rss_before=$(rss)
xdotool mousemove --window "$window" 85 176 click 1
echo "flood 200000" >&8
for _ in $(seq 600); do grep -q flooded "$work/portal.out" && break; sleep 0.1; done
check "the portal sent its flood" grep -q flooded "$work/portal.out"
xdotool mousemove --window "$window" 85 232 click 1
becomes "after a flood of 200000 unchanged schemes: still dark" 36,36,36 255,255,255
check "after the flood and a Stop, the program is idle again" quiet
rss_after=$(rss)
# AddressSanitizer keeps what is freed in quarantine and never gives it
# back: there the resident size says nothing of a leak (LeakSanitizer does).
if grep -q __asan_init <(nm -D "$program" 2>/dev/null); then
    echo "note: sanitized: memory after the flood not judged (${rss_before} kB before, ${rss_after} kB after)"
else
    check "after the flood, memory is where it was (${rss_before} kB before, ${rss_after} kB after)" \
        test "$rss_after" -le $((rss_before + 20000))
fi
stop_program
stop_portal

# Without a portal: as Qt starts.
start_program
becomes "openbox: Fusion's palette" 239,239,239 0,0,0
heading_box "openbox" 239,239,239 0,0,0
stop_program
start_program XDG_CURRENT_DESKTOP=GNOME
becomes "GNOME without a portal: light" 250,250,250 50,50,50
stop_program
finish
