#!/bin/bash
# The window as a Windows screen reader meets it, under Wine: the names that
# the accessibility interface of each standard control gives, asked from
# outside the program (accessible_names.exe), before and after a draw.
# Wine gives every control the client role, where Windows gives a button's
# and a text's own: the names and the focus are what is checked here.
# Usage: run_under_x.sh accessibility.sh EXE NAMES.EXE   (in the build's Wine)
set -u
exe=$1 names=$2
. "$(dirname "$0")/../e2e/checks.sh"
. "$(dirname "$0")/../e2e/window_manager.sh"
program=""
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null' EXIT

start_openbox || finish
"$WINE" "$exe" >/dev/null 2>&1 &
program=$!
found() { xdotool search --name '^Turlikon$' >/dev/null 2>&1; }
within 600 found || { fail "no window titled Turlikon within 60 s"; finish; }
wid=$(xdotool search --name '^Turlikon$' | head -1)
within 50 bash -c "xwininfo -id $wid | grep -q 'Map State: IsViewable'"
read_names() { "$WINE" "$names" 2>/dev/null | tr -d '\r' | tr '\n' ' '; }

names_now=$(read_names)
check "the window, the buttons in tab order, and the labels by their texts; Start focused ($names_now)" \
    test "$names_now" = "TurlikonForm|Turlikon|- Button|Start|focused Button|Stop|- Static|0|- Static|Turlikon|- Static|[About]|- "
xdotool key space  # Start
xdotool key Tab key space  # Stop
drawn() { names_now=$(read_names); [[ "$names_now" == *"Static|Wylosowano:|-"* ]]; }
within 100 drawn
check "after a draw, the heading's name is Wylosowano: and the number's the result ($names_now)" \
    grep -q "Static|[1-6]|- Static|Wylosowano:|- " <<<"$names_now"

wmctrl -i -c "$wid"
within 100 bash -c "! kill -0 $program 2>/dev/null" && program=""
finish
