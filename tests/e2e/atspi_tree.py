#!/usr/bin/python3
"""What assistive technologies find of the real program over AT-SPI: its
tree, the Press action of [About], and the events of a draw.
Usage: atspi_tree.py path/to/turlikon   (inside an X server and dbus-run-session,
with the accessibility bus up)"""
import sys

import pyatspi
from gi.repository import GLib

from atspi_support import check, finish, pump, role, start_program, walk

program = sys.argv[1]
process, app = start_program(program)
try:
    if app is None:
        sys.exit(1)
    frame = app[0]
    check("the main window is a frame named Turlikon",
          role(frame) == "frame" and frame.name == "Turlikon", f"{role(frame)} {frame.name!r}")
    nodes = {(role(n), n.name): n for n, _ in walk(frame)}
    for kind, name in [("push button", "Start"), ("push button", "Stop"), ("label", "Turlikon"),
                       ("label", "0"), ("label", "[About]")]:
        check(f"a {kind} named {name!r}", (kind, name) in nodes, sorted(nodes))
    heading = nodes.get(("label", "Turlikon"))
    if heading is not None:
        text = heading.queryText()
        check("a label offers its text", text.getText(0, -1) == "Turlikon", text.getText(0, -1))

    # Events while a draw runs and after it stops.
    events = []

    def listener(event):
        try:
            events.append((event.type, role(event.source), event.source.name))
        except GLib.Error:  # an object gone by the time we ask, such as a closed box
            pass

    for kind in ("object:property-change:accessible-name", "object:state-changed:showing"):
        pyatspi.Registry.registerEventListener(listener, kind)
    start, stop = nodes[("push button", "Start")], nodes[("push button", "Stop")]
    start.queryAction().doAction(0)
    pump(1.0)
    check("a running draw sends no event", events == [], events[:5])
    stop.queryAction().doAction(0)
    pump(1.0)
    names = [e for e in events if e[0].startswith("object:property-change:accessible-name") and e[1] == "label"]
    shown = [e for e in events if e[0] == "object:state-changed:showing" and e[1] == "notification"]
    check("after the Stop: one name change of the heading and one of the number",
          len(names) == 2 and any(n[2] == "Wylosowano:" for n in names), names)
    check("after the Stop: one notification, 'Wylosowano: N'",
          len(shown) == 1 and shown[0][2].startswith("Wylosowano: "), shown)

    for kind in ("object:property-change:accessible-name", "object:state-changed:showing"):
        pyatspi.Registry.deregisterEventListener(listener, kind)

    # [About] through its Press action, with no keyboard focus.
    about = nodes[("label", "[About]")]
    action = about.queryAction()
    check("[About] offers Press", action.nActions == 1 and action.getName(0).lower() in ("press", "click"),
          [action.getName(i) for i in range(action.nActions)])
    action.doAction(0)
    box = None
    for _ in range(50):
        pump(0.1)
        box = next((a for a in app if a is not None and a.name == "Turlikon v.1.0"), None)
        if box:
            break
    check("Press on [About] opens the box 'Turlikon v.1.0'", box is not None)
    if box is not None:
        ok = next((n for n, _ in walk(box) if role(n) == "push button"), None)
        check("the box has an OK button", ok is not None)
        if ok is not None:
            ok.queryAction().doAction(0)
            for _ in range(30):
                pump(0.1)
                if not any(a is not None and a.name == "Turlikon v.1.0" for a in app):
                    break
            check("OK closes the box", not any(a is not None and a.name == "Turlikon v.1.0" for a in app))
finally:
    process.terminate()
    process.wait(5)

sys.exit(finish())
