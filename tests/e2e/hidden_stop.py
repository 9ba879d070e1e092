#!/usr/bin/python3
"""A Stop pressed while the real window is minimised, and one pressed right
after it is restored, show the exact count. The program runs on a monotonic
clock that this script moves (stepped_clock.c, preloaded): at about real
speed while the draw runs, and standing still from just before a press until
its effect is seen, so the milliseconds counted at the press are known. Qt
carries out a Press action a moment later, on a timer of its own, so the
clock jumps past that moment in one step and stands there.
Presses come through AT-SPI, which reaches a minimised window; the window is
minimised and restored through openbox, as a user's click would.
Usage: hidden_stop.py path/to/turlikon path/to/stepped_clock.so
(inside an X server, dbus-run-session and with_atspi.sh)"""
import ctypes
import mmap
import os
import subprocess
import sys
import tempfile
import threading
import time

from atspi_support import check, finish, pump, role, start_program, walk

program, stepped_clock = sys.argv[1], sys.argv[2]


class SteppedClock:
    """The program's clock, in nanoseconds since it first looked."""
    STEP = 2_000_000

    def __init__(self):
        self.file = tempfile.NamedTemporaryFile(prefix="turlikon-clock-")
        self.file.write(bytes(8))
        self.file.flush()
        self.map = mmap.mmap(self.file.fileno(), 8)
        self.now = ctypes.c_int64.from_buffer(self.map)  # one aligned 8-byte store per step
        self.lock = threading.Lock()
        self.moving = True
        self.done = False
        self.thread = threading.Thread(target=self._steps, daemon=True)
        self.thread.start()

    def _steps(self):
        while not self.done:
            with self.lock:
                if self.moving:
                    self.now.value += self.STEP
            time.sleep(self.STEP / 1e9)

    def run(self):
        with self.lock:
            self.moving = True

    def stand(self):
        """Stands the clock still; what it reads from now on."""
        with self.lock:
            self.moving = False
            return self.now.value

    def jump(self, nanoseconds):
        """Moves a standing clock on at once; what it reads from now on."""
        with self.lock:
            self.now.value += nanoseconds
            return self.now.value

    def close(self):
        self.done = True
        self.thread.join()
        del self.now
        self.map.close()
        self.file.close()


def wait_for(condition, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        pump(0.02)
    return False


def text(node):
    # Read anew over the bus: a label's cached name follows its announcements,
    # which a hidden window holds back.
    return node.queryText().getText(0, -1)


def shown_after(ticks):
    """What the number shows once that many ticks have come since the program began."""
    return "0" if ticks == 0 else str((ticks - 1) % 6 + 1)


def press(button):
    """Presses through AT-SPI, on a standing clock; what the clock read at the press."""
    clock.stand()
    button.queryAction().doAction(0)
    return clock.jump(500_000_000)  # well past Qt's delay, which is a tenth of a second


def restore(window):
    # xdotool's wait for the window to be active complains on stderr when it
    # reads the active window mid-change; the state is checked after.
    subprocess.run(["xdotool", "windowactivate", "--sync", window], stderr=subprocess.DEVNULL, timeout=15)


def window_state(window):
    return subprocess.run(["xprop", "-id", window, "WM_STATE", "_NET_WM_STATE"],
                          capture_output=True, text=True).stdout


def minimised(window):
    state = window_state(window)
    return "Iconic" in state and "_NET_WM_STATE_HIDDEN" in state


clock = SteppedClock()
process, app = start_program(program, STEPPED_CLOCK_FILE=clock.file.name, LD_PRELOAD=stepped_clock,
                             # A sanitized build wants its runtime first among the libraries.
                             ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
try:
    if app is None:
        sys.exit(1)
    nodes = {(role(n), n.name): n for n, _ in walk(app[0])}
    start, stop = nodes[("push button", "Start")], nodes[("push button", "Stop")]
    heading, number = nodes[("label", "Turlikon")], nodes[("label", "0")]
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Turlikon$"],
                            capture_output=True, text=True, timeout=15).stdout.split()[0]

    ticks = 0  # over every draw: a new draw goes on from where the last one stopped
    for case, stop_while_minimised in [("a Stop while minimised", True), ("a Stop right after restoring", False)]:
        began = press(start)
        check(f"{case}: Start shows ' Losowanie...'", wait_for(lambda: text(heading) == " Losowanie..."),
              repr(text(heading)))
        clock.run()
        before = text(number)
        check(f"{case}: the number runs", wait_for(lambda: text(number) != before))
        subprocess.run(["xdotool", "windowminimize", "--sync", window], check=True, timeout=15)
        check(f"{case}: the window is minimised", wait_for(lambda: minimised(window)), window_state(window))
        # Hidden, the program's timer wakes every two seconds from the moment
        # it was hidden: a second and a half after its first wake, most of
        # two seconds' ticks are due at the Stop or the return.
        pump(3.5)
        if not stop_while_minimised:
            restore(window)
            check(f"{case}: the window is restored", wait_for(lambda: not minimised(window)), window_state(window))
        stopped = press(stop)
        check(f"{case}: Stop shows 'Wylosowano:'", wait_for(lambda: text(heading) == "Wylosowano:"),
              repr(text(heading)))
        counted = (stopped - began) // 1_000_000
        ticks += counted
        check(f"{case}: the number is that of the {counted} ms counted", text(number) == shown_after(ticks),
              f"shows {text(number)!r}, the count gives {shown_after(ticks)!r}")
        clock.run()
        if stop_while_minimised:
            restore(window)
            check(f"{case}: restored, it still shows the result",
                  wait_for(lambda: not minimised(window)) and text(number) == shown_after(ticks), text(number))
finally:
    process.terminate()
    process.wait(5)
    clock.close()

sys.exit(finish())
