"""What the AT-SPI scripts share: checks that count their failures, and
finding the program and its parts on the accessibility bus."""
import os
import subprocess
import time

import pyatspi
from gi.repository import GLib

failures = 0


def check(what, ok, detail=""):
    global failures
    print(("ok: " if ok else "FAIL: ") + what + (f" ({detail})" if detail and not ok else ""))
    failures += not ok


def finish():
    """Says how the checks went; the script's exit status."""
    print("all checks passed" if failures == 0 else f"{failures} check(s) failed")
    return 1 if failures else 0


def pump(seconds):
    """Lets AT-SPI events arrive for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        context.iteration(False)
        time.sleep(0.005)


def find_app(name, timeout=15):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app and app.name == name:
                return app
        time.sleep(0.2)
    return None


def role(node):
    """A node's role as at-spi2-core 2.46 (Debian 12) names it: 2.56 (Debian
    13) calls a push button "button"."""
    return "push button" if node.getRole() == pyatspi.ROLE_PUSH_BUTTON else node.getRoleName()


def walk(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def start_program(program, **env):
    """The program, started with its accessibility on, and its application
    on the bus, or None where it never came."""
    process = subprocess.Popen([program], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **env),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app = find_app("turlikon")
    check("the program is on the accessibility bus", app is not None)
    return process, app
