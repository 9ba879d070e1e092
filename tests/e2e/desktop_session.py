"""One desktop's session, run by desktop.sh inside its namespaces and on its
private session bus: starts the compositor, then the program twice, with the
window system the program picks there and with the other one, and checks
what a user would see and do: the whole title, no maximise, the app id and
icon the desktop shows, Start and Stop by pointer and by key, the About box.
Screenshots and logs go to the current folder, one folder a run.
Usage: desktop_session.py mutter|gnome-shell|kwin
       desktop_session.py gnome-shell-start ROUNDS   (the bench's start in GNOME)"""
import collections
import contextlib
import glob
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from contrast import contrast, luminance, ratio  # noqa: E402

APP_ID = "io.github.turlikon.Turlikon"
# The current folder lies behind the private /tmp: reached through /proc.
HERE = f"/proc/{os.getpid()}/cwd"
STAGE = f"{HERE}/stage"
failures = 0


def ok(what):
    print(f"ok: {what}", flush=True)


def fail(what):
    global failures
    failures += 1
    print(f"FAIL: {what}", flush=True)


def check(what, passed):
    ok(what) if passed else fail(what)
    return passed


def eventually(condition, seconds=15.0, step=0.2):
    """The condition's first true value, or its last value after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


# --- the session ----------------------------------------------------------

RUNTIME = "/tmp/run"
HOME = "/tmp/home"
env = {k: v for k, v in os.environ.items()
       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                    "XDG_CURRENT_DESKTOP", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR")}
env.update(XDG_RUNTIME_DIR=RUNTIME, HOME=HOME, XDG_CONFIG_HOME=f"{HOME}/.config",
           XDG_DATA_HOME=f"{HOME}/.local/share", XDG_CACHE_HOME=f"{HOME}/.cache", NO_AT_BRIDGE="1",
           GSETTINGS_BACKEND="keyfile", WAYLAND_DISPLAY="turlikon-desktop")
os.makedirs(env["XDG_CONFIG_HOME"])
# The desktops read the entry and icons as they start, not later; and they
# show an entry only if its Exec is on PATH, as the package's is.
shutil.copytree(f"{STAGE}/data", env["XDG_DATA_HOME"])
os.makedirs("/tmp/bin")
os.symlink(f"{STAGE}/turlikon", "/tmp/bin/turlikon")
env["PATH"] = "/tmp/bin:" + env["PATH"]

processes = []


def start(name, command, extra=None, **kwargs):
    log = open(f"{HERE}/{name}.log", "w")
    process = subprocess.Popen(command, env={**env, **(extra or {})}, stdout=log, stderr=subprocess.STDOUT,
                               **kwargs)
    processes.append(process)
    return process


def stop(process, seconds=10):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def stop_all():
    for process in reversed(processes):
        stop(process)


bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(name, path, interface, method, args=None, signature=None, fds=None, timeout=10000):
    parameters = GLib.Variant(signature, args) if signature else None
    if fds is not None:
        result, _ = bus.call_with_unix_fd_list_sync(name, path, interface, method, parameters, None,
                                                    Gio.DBusCallFlags.NONE, timeout, fds, None)
    else:
        result = bus.call_sync(name, path, interface, method, parameters, None, Gio.DBusCallFlags.NONE,
                               timeout, None)
    return result.unpack() if result else None


def owned(name):
    return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", (name,),
                "(s)")[0]


def own(name):
    Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, None, None)
    pump(0.2)


def tell_activation_environment(**desktop):
    """What the session's services that the bus starts (the desktop portal and
    its backends among them) are told, as a session manager tells them."""
    activation = {name: env[name] for name in ("HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                               "XDG_CACHE_HOME", "GSETTINGS_BACKEND", "WAYLAND_DISPLAY",
                                               "NO_AT_BRIDGE")}
    activation.update(XDG_SESSION_TYPE="wayland", **desktop)
    call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "UpdateActivationEnvironment",
         (activation,), "(a{ss})")


def pump(seconds):
    """Lets the bus's signals in."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        context.iteration(False)
        time.sleep(0.01)


# An X server of the test's own that kwin may draw into: not Xwayland.
host_x_sockets = set()


# A key's press and its release are two calls to the desktop, and on a
# loaded machine they may come further apart than a desktop's repeat delay
# (500 ms in GNOME, 600 in Plasma): a repeated Tab would move the focus
# twice. So the desktops repeat no key here; the longest press is told at
# the end.
longest_press = [0.0]


@contextlib.contextmanager
def held():
    pressed = time.monotonic()
    yield
    longest_press[0] = max(longest_press[0], time.monotonic() - pressed)


def captured(command, path, seconds=20):
    """Whether the command left a screenshot at path within `seconds`."""
    if os.path.exists(path):
        os.remove(path)
    try:
        subprocess.run(command, env=env, timeout=seconds, check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        if os.path.exists(path):
            os.remove(path)
        return False
    return os.path.exists(path)


def xwayland_display():
    sockets = [s for s in glob.glob("/tmp/.X11-unix/X*") if s not in host_x_sockets]
    if not sockets:
        return None
    display = ":" + sorted(sockets)[0].rsplit("X", 1)[1]
    auth = glob.glob(f"{RUNTIME}/.mutter-Xwaylandauth.*") + glob.glob(f"{RUNTIME}/xauth_*")
    return display, (auth[0] if auth else None)


# --- GNOME ----------------------------------------------------------------

class Gnome:
    """mutter, or gnome-shell on it. Input and screenshots through mutter's
    remote-desktop and screen-cast sessions; on gnome-shell, window facts
    through its Introspect and (with an extension that allows it) Eval."""

    def __init__(self, shell):
        self.shell = shell
        self.name = "gnome-shell" if shell else "mutter"
        # As GNOME's session starts its programs; mutter alone is no desktop.
        self.program_env = {"XDG_CURRENT_DESKTOP": "GNOME"} if shell else {}
        subprocess.run(["gsettings", "set", "org.gnome.desktop.peripherals.keyboard", "repeat", "false"], env=env,
                       check=True)
        start("pipewire", ["pipewire"])
        eventually(lambda: os.path.exists(f"{RUNTIME}/pipewire-0"), 5)
        start("wireplumber", ["wireplumber"])
        extra = {}
        if shell:
            extra = self.prepare_shell()
        command = ["gnome-shell" if shell else "mutter", "--headless", "--wayland",
                   f"--wayland-display={env['WAYLAND_DISPLAY']}", "--virtual-monitor", "1280x1024"]
        self.compositor = start(self.name, command, extra)
        if not eventually(lambda: os.path.exists(f"{RUNTIME}/{env['WAYLAND_DISPLAY']}"), 15):
            raise SystemExit(f"{self.name} did not start")
        if shell:
            own("org.freedesktop.impl.portal.desktop.gnome")  # what Introspect answers
            # It opens in the overview once it has started up: close it then.
            eventually(lambda: self.eval("Main.layoutManager._startingUp") == "false", 20)
            eventually(lambda: self.eval("Main.overview.hide(); Main.overview.visible") == "false"
                       and self.eval("Main.overview.animationInProgress") == "false", 10, 0.5)
        # GNOME's settings for X11 programs, as its session runs them: from
        # mutter 44 on, the X11 frames are a GTK program's (mutter-x11-frames),
        # and take GNOME's title-bar buttons from there. Older mutter draws
        # its frames itself, from GNOME's settings.
        display, auth = xwayland_display() or (None, None)
        if display and os.path.exists("/usr/libexec/mutter-x11-frames") and os.path.exists("/usr/libexec/gsd-xsettings"):
            start("gsd-xsettings", ["/usr/libexec/gsd-xsettings"],
                  {"DISPLAY": display, "XAUTHORITY": auth or "", "GDK_BACKEND": "x11"})
        self.start_remote_desktop()

    def prepare_shell(self):
        # gnome-shell will not start without a system bus: a stand-in of its own.
        config = f"{RUNTIME}/system-bus.conf"
        with open(config, "w") as out:
            out.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:tmpdir={RUNTIME}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/><allow user="*"/></policy></busconfig>""")
        daemon = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
                                  stdout=subprocess.PIPE, env=env, text=True)
        processes.append(daemon)
        address = daemon.stdout.readline().strip()
        # Eval is open only in unsafe mode: a three-line extension sets it,
        # an ES module from GNOME 45 on, which loads no other kind.
        version = subprocess.run(["gnome-shell", "--version"], capture_output=True, text=True, env=env).stdout
        major = int(re.search(r"(\d+)\.", version).group(1))
        uuid = "unsafe-mode@turlikon.test"
        folder = f"{env['XDG_DATA_HOME']}/gnome-shell/extensions/{uuid}"
        os.makedirs(folder)
        with open(f"{folder}/metadata.json", "w") as out:
            json.dump({"uuid": uuid, "name": "Unsafe mode", "description": "For tests",
                       "shell-version": [str(major)]}, out)
        with open(f"{folder}/extension.js", "w") as out:
            if major >= 45:
                out.write("import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';\n"
                          "export default class UnsafeMode extends Extension {\n"
                          "    enable() { global.context.unsafe_mode = true; }\n"
                          "    disable() { global.context.unsafe_mode = false; }\n}\n")
            else:
                out.write("function init() {\n  return { enable() { global.context.unsafe_mode = true; },\n"
                          "           disable() { global.context.unsafe_mode = false; } };\n}\n")
        for key, value in (("enabled-extensions", f"['{uuid}']"), ("disable-user-extensions", "false"),
                           ("welcome-dialog-last-shown-version", "'999'")):
            subprocess.run(["gsettings", "set", "org.gnome.shell", key, value], env=env, check=True)
        # Its banners would cover the top of the screen.
        subprocess.run(["gsettings", "set", "org.gnome.desktop.notifications", "show-banners", "false"], env=env,
                       check=True)
        tell_activation_environment(XDG_CURRENT_DESKTOP="GNOME", DBUS_SYSTEM_BUS_ADDRESS=address)
        return {"DBUS_SYSTEM_BUS_ADDRESS": address}

    def eval(self, script):
        try:
            success, result = call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval", (script,), "(s)")
        except GLib.Error:
            return None
        return result if success else None

    def start_remote_desktop(self):
        if not eventually(lambda: owned("org.gnome.Mutter.RemoteDesktop"), 15):
            raise SystemExit(f"{self.name} offers no remote desktop")
        path = call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                    "org.gnome.Mutter.RemoteDesktop", "CreateSession")[0]
        self.rd = path
        session_id = bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", ("org.gnome.Mutter.RemoteDesktop.Session", "SessionId")),
                                   None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        cast = call("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast",
                    "CreateSession", ({"remote-desktop-session-id": GLib.Variant("s", session_id)},), "(a{sv})")[0]
        stream = call("org.gnome.Mutter.ScreenCast", cast, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                      ("Meta-0", {}), "(sa{sv})")[0]
        self.stream = stream
        self.node = None

        def added(_connection, _sender, _path, _interface, _signal, parameters):
            self.node = parameters.unpack()[0]
        bus.signal_subscribe("org.gnome.Mutter.ScreenCast", "org.gnome.Mutter.ScreenCast.Stream",
                             "PipeWireStreamAdded", stream, None, Gio.DBusSignalFlags.NONE, added)
        call("org.gnome.Mutter.RemoteDesktop", path, "org.gnome.Mutter.RemoteDesktop.Session", "Start")
        eventually(lambda: pump(0.1) or self.node is not None, 10)
        # The first key is lost while the virtual keyboard is made.
        self.key("Shift_L")

    def end(self):
        try:
            call("org.gnome.Mutter.RemoteDesktop", self.rd, "org.gnome.Mutter.RemoteDesktop.Session", "Stop")
        except GLib.Error:
            pass

    def screenshot(self, path):
        # A capture that gets no frame in 20 s (seen once under a full
        # suite on mutter 48) is no screenshot: the caller tries again.
        return captured(["gst-launch-1.0", "-q", "pipewiresrc", f"path={self.node}", "num-buffers=1", "!",
                         "videoconvert", "!", "pngenc", "!", "filesink", f"location={path}"], path)

    def session(self, method, args, signature):
        call("org.gnome.Mutter.RemoteDesktop", self.rd, "org.gnome.Mutter.RemoteDesktop.Session", method, args,
             signature)

    def click(self, x, y):
        # As a hand does: the pointer comes to rest on the spot first.
        for dx in (-3, 0):
            self.session("NotifyPointerMotionAbsolute", (self.stream, float(x + dx), float(y)), "(sdd)")
            time.sleep(0.15)
        self.session("NotifyPointerButton", (272, True), "(ib)")
        time.sleep(0.05)
        self.session("NotifyPointerButton", (272, False), "(ib)")

    KEYSYMS = {"space": 0x20, "Return": 0xff0d, "KP_Enter": 0xff8d, "Tab": 0xff09, "F1": 0xffbe, "Shift_L": 0xffe1,
               "Super_L": 0xffeb, "Up": 0xff52, "Escape": 0xff1b}

    def key(self, *names):
        with held():
            for name in names:
                self.session("NotifyKeyboardKeysym", (self.KEYSYMS[name], True), "(ub)")
            for name in reversed(names):
                self.session("NotifyKeyboardKeysym", (self.KEYSYMS[name], False), "(ub)")

    def window(self):
        """What gnome-shell knows of the window; mutter alone tells nothing."""
        if not self.shell:
            return None
        introspect = call("org.gnome.Shell", "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect",
                          "GetWindows")[0]
        facts = None
        for _, window in introspect.items():
            if window.get("title") == "Turlikon":
                facts = {"app_id": window.get("app-id"), "title": window.get("title")}
        if facts is None:
            return None
        script = """(() => {
            const w = global.display.list_all_windows().find(w => w.get_title() === 'Turlikon');
            const app = imports.gi.Shell.WindowTracker.get_default().get_window_app(w);
            const f = w.get_frame_rect();
            return JSON.stringify({x: f.x, y: f.y, width: f.width, height: f.height,
                can_maximize: w.can_maximize(), maximized: w.get_maximized() !== 0,
                resizeable: w.resizeable, x11: w.get_client_type() === 1,
                icon: app ? app.get_app_info() && app.get_app_info().get_icon().to_string() : null,
                shown_app: app ? app.get_id() : null});
        })()"""
        result = self.eval(script)
        if result:
            facts.update(json.loads(json.loads(result)) if result.startswith('"') else json.loads(result))
        return facts

    def active(self):
        """The title of the window that the desktop has active; mutter alone tells nothing."""
        if not self.shell:
            return None
        title = self.eval("global.display.focus_window ? global.display.focus_window.get_title() : ''")
        return (title or "").strip('"')

    def maximise(self):
        """Asks the desktop to maximise the window, as its keys and menus do."""
        self.eval("global.display.list_all_windows().find(w => w.get_title() === 'Turlikon')"
                  ".maximize(imports.gi.Meta.MaximizeFlags.BOTH)")


# --- KDE ------------------------------------------------------------------

class Kde:
    """kwin_wayland: input through its fake-input protocol, screenshots
    through ScreenShot2, window facts through a kwin script. kwin 6 without
    a GPU paints with QPainter and offers no ScreenShot2: it then draws into
    a window of an X server of the test's own, whose root is its screen."""

    name = "kwin"
    # What a Plasma session tells its programs: Qt then takes the desktop's
    # palette from kdeglobals.
    program_env = {"XDG_CURRENT_DESKTOP": "KDE"}
    # Breeze's own colours, as Plasma 5.27 writes them: its buttons are
    # lighter than its windows.
    window_colour = (239, 240, 241)
    kdeglobals = """[Colors:Button]
BackgroundNormal=252,252,252
ForegroundNormal=35,38,41

[Colors:View]
BackgroundNormal=255,255,255
ForegroundNormal=35,38,41

[Colors:Window]
BackgroundNormal=239,240,241
ForegroundNormal=35,38,41

[General]
ColorScheme=BreezeLight
"""

    def __init__(self):
        # The installed binary carries a file capability that a sandbox
        # cannot grant; a copy has none.
        shutil.copy("/usr/bin/kwin_wayland", "/tmp/kwin_wayland")
        os.makedirs(f"{HOME}/.config", exist_ok=True)
        with open(f"{HOME}/.config/kdeglobals", "w") as out:
            out.write(self.kdeglobals)
        with open(f"{HOME}/.config/kcminputrc", "w") as out:
            out.write("[Keyboard]\nKeyRepeat=nothing\n")
        # Before kwin starts: it may have the portal started, which reads
        # the desktop's name once.
        tell_activation_environment(QT_QPA_PLATFORM="wayland", **self.program_env)
        self.host_x = None
        self.start_kwin(lambda: ["--virtual"])
        if not self.offers_screenshots():
            print("  kwin offers no ScreenShot2 on its virtual screen: it draws into an X server instead",
                  flush=True)
            stop(self.compositor)
            eventually(lambda: not os.path.exists(f"{RUNTIME}/{env['WAYLAND_DISPLAY']}")
                       and xwayland_display() is None and not owned("org.kde.KWin"), 10)
            self.start_kwin(self.fresh_x_server)
        # The Plasma of this kwin (5 or 6), as its session tells programs.
        info = call("org.kde.KWin", "/KWin", "org.kde.KWin", "supportInformation")[0]
        major = re.search(r"KWin version: (\d+)\.", info)
        if not major:
            raise SystemExit("kwin's support information names no version")
        self.program_env = {**self.program_env, "KDE_SESSION_VERSION": major.group(1)}
        tell_activation_environment(QT_QPA_PLATFORM="wayland", **self.program_env)
        # kwin offers its fake input only to a client whose program it can
        # find, which one behind the private /tmp is not.
        shutil.copy(f"{STAGE}/fake_input", "/tmp/bin/fake_input")
        self.input = subprocess.Popen(["/tmp/bin/fake_input"], env=env, stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True)
        processes.append(self.input)
        self.scripts = 0

    def start_kwin(self, backend_for_start):
        extra = {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1", "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1",
                 "QT_LOGGING_RULES": "kwin_scripting.debug=true"}
        # kwin 6 drawing into an X server was seen to end at once, status 1
        # and not a word why (its log stops after "Accepting client
        # connections"), in 2 of 7 starts on a loaded machine; and beside
        # stress-ng, in 1 of 4 sessions both starts on one X server ended so.
        # Three starts, then, each with what backend_for_start gives anew (a
        # fresh X server). Within a full suite on two cores all three ended
        # so, and the test now runs alone (tests/e2e/CMakeLists.txt). One
        # log a start: kwin's scripts print into it.
        for attempt in range(3):
            backend = backend_for_start()
            self.log = f"kwin{'-x11' if '--x11-display' in backend else ''}{'-again' * attempt}"
            self.compositor = start(self.log, ["/tmp/kwin_wayland", *backend, "--width", "1280", "--height",
                                               "1024", "--xwayland", "--socket", env["WAYLAND_DISPLAY"]], extra)
            if eventually(lambda: owned("org.kde.KWin") or self.compositor.poll() is not None, 30) \
                    and self.compositor.poll() is None:
                break
            print(f"  kwin ({' '.join(backend)}) ended as it started (status {self.compositor.poll()})", flush=True)
            stop(self.compositor)
        if not owned("org.kde.KWin") or not os.path.exists(f"{RUNTIME}/{env['WAYLAND_DISPLAY']}"):
            raise SystemExit(f"kwin ({' '.join(backend)}) did not start (status {self.compositor.poll()})")
        eventually(lambda: xwayland_display() is not None, 15)

    def offers_screenshots(self):
        def introspect():
            try:
                return call("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.freedesktop.DBus.Introspectable",
                            "Introspect")[0]
            except GLib.Error:
                return ""
        return bool(eventually(lambda: "org.kde.KWin.ScreenShot2" in introspect(), 5))

    def fresh_x_server(self):
        """The X server for kwin to draw into, a new one each time."""
        if self.host_x:
            stop(self.host_server)
            host_x_sockets.discard(f"/tmp/.X11-unix/X{self.host_x[1:]}")
        self.host_x = self.start_x_server()
        # kwin ends at once, and silently, where it cannot open the display.
        answers = lambda: subprocess.run(["xdpyinfo", "-display", self.host_x], env=env,  # noqa: E731
                                         capture_output=True).returncode == 0
        if not eventually(answers, 15):
            print(f"  the X server {self.host_x} does not answer xdpyinfo", flush=True)
        return ["--x11-display", self.host_x]

    def start_x_server(self):
        read, write = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp"], pass_fds=(write,), env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(server)
        self.host_server = server
        os.close(write)
        if not select.select([read], [], [], 15)[0]:
            raise SystemExit("Xvfb did not start")
        number = os.read(read, 32).decode().strip()
        os.close(read)
        host_x_sockets.add(f"/tmp/.X11-unix/X{number}")
        return f":{number}"

    def end(self):
        self.input.stdin.close()

    def send(self, command):
        self.input.stdin.write(command + "\n")
        self.input.stdin.flush()
        if not select.select([self.input.stdout], [], [], 10)[0]:
            raise SystemExit(f"kwin did not take '{command}' from fake_input in 10 s")
        self.input.stdout.readline()

    def click(self, x, y):
        for dx in (-3, 0):
            self.send(f"move {x + dx} {y}")
            time.sleep(0.15)
        self.send("button 272 1")
        time.sleep(0.05)
        self.send("button 272 0")

    KEYCODES = {"space": 57, "Return": 28, "KP_Enter": 96, "Tab": 15, "F1": 59, "Shift_L": 42, "Escape": 1}

    def key(self, *names):
        with held():
            for name in names:
                self.send(f"key {self.KEYCODES[name]} 1")
            for name in reversed(names):
                self.send(f"key {self.KEYCODES[name]} 0")

    def screenshot(self, path):
        if self.host_x:
            return captured(["import", "-display", self.host_x, "-window", "root", path], path)
        read, write = os.pipe()
        fds = Gio.UnixFDList.new()
        index = fds.append(write)
        os.close(write)
        try:
            result, _ = bus.call_with_unix_fd_list_sync(
                "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
                GLib.Variant("(a{sv}h)", ({}, index)), None, Gio.DBusCallFlags.NONE, 10000, fds, None)
        except GLib.Error as error:
            os.close(read)
            print(f"  (screenshot: {error.message})")
            return False
        # The list holds a copy of the pipe's write end: the image ends only
        # once that is closed too.
        del fds
        info = result.unpack()[0]
        data = bytearray()
        deadline = time.monotonic() + 10
        with os.fdopen(read, "rb", buffering=0) as pipe:
            while time.monotonic() < deadline:
                if not select.select([pipe], [], [], 1)[0]:
                    continue
                chunk = pipe.read(1 << 20)
                if not chunk:
                    break
                data += chunk
        width, height, stride = info["width"], info["height"], info["stride"]
        if len(data) < height * stride:
            print(f"  (screenshot: {len(data)} of {height * stride} bytes)")
            return False
        raw = "/tmp/shot.bgra"
        with open(raw, "wb") as out:
            for row in range(height):
                out.write(data[row * stride:row * stride + width * 4])
        subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", f"bgra:{raw}", "-alpha", "off",
                        path], check=True)
        return True

    def script(self, body):
        """Runs a kwin script; what it prints, one line each."""
        self.scripts += 1
        path = f"/tmp/script{self.scripts}.js"
        marker = f"turlikon-{self.scripts}"
        # kwin 6 calls workspace.clientList() windowList().
        prelude = "function windows() { return workspace.windowList ? workspace.windowList() : workspace.clientList(); }\n"
        with open(path, "w") as out:
            out.write(prelude + body.replace("print(", f"print('{marker} ' + "))
        number = call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript", (path, marker), "(ss)")[0]
        try:
            call("org.kde.KWin", f"/Scripting/Script{number}", "org.kde.kwin.Script", "run")
        except GLib.Error:
            call("org.kde.KWin", f"/{number}", "org.kde.kwin.Script", "run")
        lines = []
        for _ in range(50):
            time.sleep(0.1)
            with open(f"{HERE}/{self.log}.log", errors="replace") as log:
                lines = [line.split(marker + " ", 1)[1].strip() for line in log if marker + " " in line]
            if lines:
                break
        call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript", (marker,), "(s)")
        return lines

    def window(self):
        lines = self.script("""
            for (const w of windows()) {
                if (w.caption !== 'Turlikon') continue;

                const f = w.frameGeometry;
                // Its scripts are not told the maximise mode: the frame tells.
                print(JSON.stringify({title: w.caption, app_id: w.resourceClass, shown_app: w.desktopFileName,
                    icon: String(w.icon).includes('io.github.turlikon.Turlikon') ? 'io.github.turlikon.Turlikon' : String(w.icon),
                    x: f.x, y: f.y, width: f.width, height: f.height, can_maximize: w.maximizable,
                    minimizable: w.minimizable, resizeable: w.resizeable,
                    maximized: f.width >= workspace.displayWidth || f.height >= workspace.displayHeight}));
            }""")
        return json.loads(lines[0]) if lines else None

    def active(self):
        lines = self.script("""
            const w = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
            print('[' + (w ? w.caption : '') + ']');""")
        return lines[0][1:-1] if lines else ""

    def maximise(self):
        self.script("""
            for (const w of windows())
                if (w.caption === 'Turlikon') { w.setMaximize(true, true); print('asked'); }""")


# --- what the user sees ---------------------------------------------------

def words(png):
    """Each word OCR finds in a screenshot, scaled up twice and three times
    for small text (Breeze's grey on grey is read at three times only):
    (text, x, y, width, height) in the screenshot's pixels."""
    found = []
    for scale in (2, 3):
        scaled = f"/tmp/ocr-x{scale}.png"
        subprocess.run(["convert", png, "-colorspace", "Gray", "-resize", f"{scale * 100}%", scaled], check=True)
        tsv = subprocess.run(["tesseract", scaled, "-", "tsv"], capture_output=True, text=True).stdout
        known = {word[0] for word in found}
        for line in tsv.splitlines()[1:]:
            cells = line.split("\t")
            if len(cells) == 12 and cells[11].strip() and (scale == 2 or cells[11].strip() not in known):
                x, y, w, h = (int(cells[i]) // scale for i in (6, 7, 8, 9))
                found.append((cells[11].strip(), x, y, w, h))
    return found


def region_pixels(png, x, y, w, h):
    """The (red, green, blue) of each pixel of a screenshot's rectangle, row
    by row."""
    out = subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-alpha", "off", "-depth", "8",
                          "txt:-"], capture_output=True, text=True).stdout
    # Each line: "x,y: (r,g,b)  #RRGGBB  name", where the name may be srgb(r,g,b) again.
    return [tuple(int(n) for n in m.groups()) for m in re.finditer(r"^\d+,\d+: \((\d+),(\d+),(\d+)", out, re.M)]


def pixel(png, x, y):
    """The (red, green, blue) of one pixel of a screenshot, or None."""
    found = region_pixels(png, x, y, 1, 1)
    return found[0] if found else None


def glyph_size(png, x, y):
    """The width and height of the icon left of a message box's first line,
    whose word at (x, y) is the line's second: the first run of columns
    unlike the box's face, going left from the line."""
    x0, y0, h = max(0, x - 170), y - 14, 84  # a box at the screen's edge starts there
    w = x - 65 - x0
    pixels = region_pixels(png, x0, y0, w, h) if png else []
    if len(pixels) != w * h:
        return None
    face = collections.Counter(pixels).most_common(1)[0][0]
    inked = [max(abs(a - b) for a, b in zip(p, face)) > 48 for p in pixels]
    columns = [any(inked[r * w + c] for r in range(h)) for c in range(w)]
    right = max((c for c in range(w) if columns[c]), default=None)
    if right is None:
        return None
    left = right
    while left > 0 and columns[left - 1]:
        left -= 1
    rows = [r for r in range(h) if any(inked[r * w + c] for c in range(left, right + 1))]
    return right - left + 1, rows[-1] - rows[0] + 1


def read_region(png, x, y, w, h):
    region = "/tmp/ocr-region.png"
    subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "Gray", "-resize", "400%",
                    region], check=True)
    text = subprocess.run(["tesseract", region, "-", "--psm", "7"], capture_output=True, text=True).stdout
    return " ".join(text.split())


class Run:
    def __init__(self, desktop, platform, chosen):
        self.desktop = desktop
        self.platform = platform  # "wayland" or "x11": what is expected
        self.chosen = chosen      # whether the program chooses it itself
        self.folder = f"{HERE}/{desktop.name}-{platform}"
        os.makedirs(self.folder)
        self.names = []

    def shot(self, name):
        """A screenshot; another of the same name replaces it."""
        if name not in self.names:
            self.names.append(name)
        path = f"{self.folder}/{self.names.index(name) + 1:02d}-{name}.png"
        return path if eventually(lambda: self.desktop.screenshot(path), 10, 0.5) else None

    def go(self):
        display, auth = xwayland_display() or (None, None)
        extra = {"WAYLAND_DEBUG": "1"}
        if display:
            extra["DISPLAY"] = display
        if auth:
            extra["XAUTHORITY"] = auth
        if not self.chosen:
            extra["QT_QPA_PLATFORM"] = "wayland" if self.platform == "wayland" else "xcb"
        how = "picked by the program" if self.chosen else "as the user chose"
        print(f"# {self.desktop.name}, {self.platform} ({how}); Xwayland at {display}", flush=True)
        log = open(f"{self.folder}/program.log", "w")
        extra.update(getattr(self.desktop, "program_env", {}))
        program = subprocess.Popen(["turlikon"], env={**env, **extra}, stdout=log, stderr=subprocess.STDOUT)
        processes.append(program)
        try:
            self.checks(program, extra)
        finally:
            stop(program)
        log.close()

    def protocol(self):
        with open(f"{self.folder}/program.log", errors="replace") as log:
            return log.read()

    def checks(self, program, extra):
        desktop = self.desktop
        # A toplevel made, not the word: the program's probe of the
        # compositor lists globals such as mutter 48's xdg_toplevel_drag_manager_v1.
        wayland = eventually(lambda: re.search(r"new id xdg_toplevel[@#]\d+", self.protocol()), 5, 0.2)
        x11_window = None
        if not wayland and "DISPLAY" in extra:
            x11_window = eventually(lambda: subprocess.run(
                # The program's own: mutter 44 and later frame an X11 window
                # in one of mutter-x11-frames', which has the same title.
                ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(program.pid), "--name", "^Turlikon$"],
                env={**env, **extra},
                capture_output=True, text=True).stdout.split(), 10)
            x11_window = x11_window[0] if x11_window else None
        check(f"the program runs as {'a Wayland client' if self.platform == 'wayland' else 'an X11 client'}",
              (self.platform == "wayland") == bool(wayland) and (wayland or x11_window))
        # The window stands still where the desktop put it.
        # Once the desktop has given the window its size.
        facts = eventually(lambda: (lambda w: w if w and w.get("width") else None)(desktop.window()), 15) \
            if desktop.name != "mutter" else None
        if facts:
            print(f"  the desktop's facts: {json.dumps(facts)}")
        ready = None
        seen = []
        last = None

        # Desktops open a window with an animation: until it stands still,
        # two screenshots in a row.
        def shown():
            nonlocal ready, seen, last
            ready = self.shot("ready")
            seen = words(ready) if ready else []
            now = [w for w in seen if w[0] in ("[About]", "Turlikon")]
            still = bool(now) and now == last and any(w[0] == "[About]" for w in now)
            last = now
            return still
        eventually(shown, 20, 0.3)
        if not check("a screenshot is taken", ready):
            return
        titles = [w for w in seen if w[0] == "Turlikon"]
        about = [w for w in seen if w[0] == "[About]"]
        print(f"  words: {[w[0] for w in seen][:30]}")
        # Where the compositor frames nothing and the user chose Wayland all
        # the same, the title bar is the program's own (or Qt 6.8's GNOME one).
        own_frame = wayland and desktop.name != "kwin"
        check("the whole title shows, above the heading: 'Turlikon' twice", len(titles) >= 2)
        if not (titles and about):
            fail(f"the window's heading and [About] are to be seen in {ready}")
            return
        if facts:
            facts = desktop.window() or facts
        # The buttons' captions are too small for OCR: where they are in the
        # form, from where [About] is (its text starts at about 121, 266).
        # So is the heading's (about 41, 10, 12 high): OCR may split it, or
        # read a title bar or the top bar's app name as the lowest "Turlikon"
        # (seen with Qt's title bar in Noto Sans on GNOME).
        ox, oy = about[0][1] - 121, about[0][2] - 266
        start, stop_ = (ox + 84, oy + 176), (ox + 84, oy + 232)
        hx, hy, heading_height = ox + 41, oy + 10, 12
        # The face of the window, left of the number: the desktop's own
        # window colour, not its (lighter) button colour.
        face = pixel(ready, ox + 4, oy + 140)
        if getattr(desktop, "window_colour", None):
            check(f"the window's face is the desktop's window colour {desktop.window_colour} (seen {face})",
                  face and all(abs(a - b) <= 2 for a, b in zip(face, desktop.window_colour)))
        if own_frame:
            # Left of the title, which is centred.
            bar = pixel(ready, ox + 6, oy - 14)
            check(f"the title bar is the window's face {face} (seen {bar})",
                  face and bar and all(abs(a - b) <= 2 for a, b in zip(face, bar)))

        # The focus is on Start from the start, but drawn only once a key is
        # pressed: until then Start's edges are Stop's. Their captions, in the
        # middle, are left out.
        def edges(png, top):
            pixels = region_pixels(png, ox + 8, oy + top, 153, 49)
            return [p for i, p in enumerate(pixels) if not (24 <= i % 153 < 129 and 12 <= i // 153 < 37)]

        def unlike(png):
            return sum(a != b for a, b in zip(edges(png, 152), edges(png, 208)))
        check(f"no focus drawn before a key is pressed (Start's edges unlike Stop's in {unlike(ready)} pixels)",
              unlike(ready) <= 20)
        desktop.key("Tab")
        ring = eventually(lambda: (lambda png: png and unlike(png) > 20 and png)(self.shot("focus-after-tab")), 5, 0.2)
        check(f"the focus drawn after Tab (edges unlike in {unlike(ring) if ring else None} pixels)", ring)

        # Position and maximise, from the desktop's facts or X's.
        if x11_window:
            xenv = {**env, **extra}
            actions = subprocess.run(["xprop", "-id", x11_window, "_NET_WM_ALLOWED_ACTIONS"], env=xenv,
                                     capture_output=True, text=True).stdout
            check("no maximise offered (_NET_WM_ALLOWED_ACTIONS)", "MAXIMIZE" not in actions)
            geometry = eventually(lambda: (lambda g: g if g[:2] == (233, 236) else None)(
                self.x11_geometry(x11_window, xenv)), 5) or self.x11_geometry(x11_window, xenv)
            print(f"  frame at {geometry[0]},{geometry[1]}, client {geometry[2]} x {geometry[3]}")
            check("the frame is at its designed 233, 236", geometry[:2] == (233, 236))
            subprocess.run(["wmctrl", "-i", "-r", x11_window, "-b", "add,maximized_vert,maximized_horz"], env=xenv)

            def maximised():
                state = subprocess.run(["xprop", "-id", x11_window, "_NET_WM_STATE"], env=xenv,
                                       capture_output=True, text=True).stdout
                return "MAXIMIZED" in state or self.x11_geometry(x11_window, xenv)[2:] != (170, 284)
            # Refused, nothing changes: watch for a while that nothing does.
            check("a maximise request (_NET_WM_STATE) leaves it unmaximised, 170 x 284",
                  not eventually(maximised, 2))
        if facts:
            check(f"the desktop shows the app as {APP_ID}", (facts.get("shown_app") or "").startswith(APP_ID))
            check("the desktop offers no maximise", not facts.get("can_maximize"))
            before = [facts[k] for k in ("x", "y", "width", "height")]
            desktop.maximise()
            after = None

            def restored():
                nonlocal after
                after = desktop.window()
                return after and not after["maximized"] and [after[k] for k in ("x", "y", "width", "height")] == before
            if not check("the desktop's own maximise leaves it unmaximised, where it was, its size fixed",
                         eventually(restored, 20)):
                print(f"  before: {before}; after: {json.dumps(after)}")
        if wayland:
            check("set_app_id names the desktop entry", f'set_app_id("{APP_ID}")' in self.protocol())
            # The keys below are pressed as two calls each: see held().
            repeat = re.findall(r"wl_keyboard[@#]\d+\.repeat_info\((-?\d+), (-?\d+)\)", self.protocol())
            check(f"the desktop repeats no key (rate, delay: {repeat})", repeat and all(r[0] == "0" for r in repeat))
        # Start and Stop, by pointer and by key.
        def heading_reads(text):
            def seen_now():
                png = self.shot(text.lower())
                return png and text in read_region(png, hx - 30, hy - 6, 160, heading_height + 12)
            return eventually(seen_now, 10, 0.3)

        # Clicked again where the first is not seen: under load a desktop
        # may still be busy elsewhere when the first comes (seen in
        # gnome-shell). Pressing Start or Stop twice changes nothing more.
        def click_until(point, text):
            for attempt in range(2):
                desktop.click(*point)
                if heading_reads(text):
                    return " (at the second click)" if attempt else ""
            return None

        for what, point, text in (("Start starts a draw", start, "Losowanie"), ("Stop stops it", stop_, "Wylosowano")):
            seen = click_until(point, text)
            check(f"a click on {what}{seen or ''}", seen is not None)
        # Tab, then the next key once the focus is seen to have moved: the
        # buttons' pixels change with it.
        def tab():
            def buttons():
                png = self.shot("buttons")
                return region_pixels(png, ox + 8, oy + 152, 153, 105) if png else None
            before = buttons()
            desktop.key("Tab")
            eventually(lambda: (lambda now: now is not None and now != before)(buttons()), 5, 0.1)

        click_until(start, "Losowanie")
        tab()
        desktop.key("space")
        check("Tab to Stop, then Space, stops a draw", heading_reads("Wylosowano"))
        tab()
        desktop.key("Return")
        check("Tab back to Start, then Return, starts one", heading_reads("Losowanie"))
        tab()
        desktop.key("KP_Enter")
        check("Tab to Stop, then keypad Enter, stops it", heading_reads("Wylosowano"))

        box_text = []

        # Seen in two screenshots in a row at one place: mutter may map the
        # box, then move it over its window.
        def box_shown():
            png = self.shot("about")
            before = [w[1:3] for w in box_text[:1]]
            box_text[:] = [w for w in words(png) if w[0] == "wersja"] if png else []
            return bool(box_text) and before == [w[1:3] for w in box_text[:1]]

        def box_gone():
            png = self.shot("about-closed")
            return png and not any(w[0] == "wersja" for w in words(png))

        # Done again where nothing is seen to come of it in 10 s: beside
        # stress-ng, gnome-shell and kwin 6 were each seen to miss a click on
        # [About], an F1 or a Return to the box. Once the box is open, the
        # window is disabled, and a second press changes nothing.
        def until(act, seen):
            for attempt in range(3):
                act()
                if eventually(seen, 10, 0.5):
                    return f" (at the {('second', 'third')[attempt - 1]} try)" if attempt else ""
            return None

        about_at = (about[0][1] + about[0][3] // 2, about[0][2] + about[0][4] // 2)
        seen = until(lambda: desktop.click(*about_at), box_shown)
        check(f"a click on [About] opens its box{seen or ''}", seen is not None)
        # Over its window: the box's first line ("Turlikon, wersja 1.0", its
        # "wersja" some 120 pixels in) within the window's height, and the
        # box (397 wide) across it, as far as the screen lets it be centred.
        if box_text:
            bx, by = box_text[0][1:3]
            check(f"the About box opens over its window ('wersja' at {bx}, {by}; the window's face at {ox}, {oy},"
                  " 170 x 284)", oy <= by <= oy + 284 and ox - 397 < bx < ox + 170)
        if box_text and desktop.name != "kwin":
            size = glyph_size(self.shot("about"), *box_text[0][1:3])
            check(f"the box's information icon is GNOME's, at GNOME's size (its glyph {size}, at least 24 x 24)",
                  size and min(size) >= 24)
        if getattr(desktop, "shell", False):
            parent = desktop.eval("""(() => {
                const box = global.display.list_all_windows().find(w => w.get_title() === 'Turlikon v.1.0');
                const parent = box && box.get_transient_for();
                return parent ? parent.get_title() : '';
            })()""") or ""
            check(f"the desktop has the About box as the window's own (its parent: '{parent.strip(chr(34))}')",
                  parent.strip(chr(34)) == "Turlikon")
        seen = until(lambda: desktop.key("Return"), box_gone)
        check(f"Return closes the About box{seen or ''}", seen is not None)
        seen = until(lambda: desktop.key("F1"), box_shown)
        check(f"F1 opens the About box{seen or ''}", seen is not None)
        # A click on the window that the box blocks, below the box: the desktop
        # activates that window, and the program hands the activation on.
        desktop.click(*about_at)
        active = None

        def box_active():
            nonlocal active
            active = desktop.active()
            return active is None or active == "Turlikon v.1.0"
        # On X11, kwin 5.27 goes on naming the window active, while the keys
        # go to the box: what counts is where Esc goes.
        if wayland:
            handed_on = eventually(box_active, 10)
            check(f"after a click on its window, the About box is active again (active: '{active}')", handed_on)
        else:
            print(f"  after a click on its window, the desktop has '{desktop.active()}' active")
        seen = until(lambda: desktop.key("Escape"), box_gone)
        check(f"then Esc closes the About box{seen or ''}", seen is not None)

    def x11_geometry(self, window, xenv):
        info = subprocess.run(["xwininfo", "-id", window], env=xenv, capture_output=True, text=True).stdout
        value = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))  # noqa: E731
        extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], env=xenv, capture_output=True,
                                 text=True).stdout
        left, _, top, _ = (int(n) for n in re.findall(r"\d+", extents.split("=")[-1])[:4]) if "=" in extents \
            else (0, 0, 0, 0)
        return (value("Absolute upper-left X") - left, value("Absolute upper-left Y") - top, value("Width"),
                value("Height"))


def colour_counts(png):
    """How many pixels of a screenshot are each colour."""
    histogram = subprocess.run(["convert", png, "-depth", "8", "-format", "%c", "histogram:info:-"],
                               capture_output=True, text=True).stdout
    counts = {}
    for line in histogram.splitlines():
        found = re.match(r"\s*(\d+):\s*\((\d+),(\d+),(\d+)", line)
        if found:
            counts[tuple(int(n) for n in found.groups()[1:])] = int(found.group(1))
    return counts


def face_patches(png, face):
    """Where a screenshot is the face's colour, patch by patch: (x, y,
    width, height) of each, the largest first."""
    colour = "rgb(%d,%d,%d)" % face
    out = subprocess.run(["convert", png, "-alpha", "off", "-fill", "black", "+opaque", colour, "-fill", "white",
                          "-opaque", colour, "-define", "connected-components:verbose=true",
                          "-connected-components", "4", "null:"], capture_output=True, text=True).stdout
    patches = [(int(m.group(5)), tuple(int(m.group(i)) for i in (3, 4, 1, 2))) for m in re.finditer(
        r"(\d+)x(\d+)\+(\d+)\+(\d+) \S+ (\d+) (?:srgb\(255,255,255\)|gray\(255\)|white)", out)]
    return [patch for _, patch in sorted(patches, reverse=True)]


def heading_box(png, face):
    """The heading's box as a screenshot shows it: (its colour, the contrast
    with the face, the contrast of its text on it), or a reason it is not
    there. The heading's top left is 40, 8 on the face."""
    patches = face_patches(png, face)
    area = next((patch for patch in patches if patch[2:] == (170, 284)), None)
    if not area:
        return f"no face of 170 x 284 found: {patches[:3]}"
    top = region_pixels(png, area[0] + 40, area[1] + 8, 88, 1)
    width = next((i for i, c in enumerate(top) if c != top[0]), len(top))
    if top[0] == face or width < 40:
        return f"no box: the heading's top row is {top[0]} for {width} pixels"
    shades = [luminance(c) for c in region_pixels(png, area[0] + 40, area[1] + 8, width, 18)]
    return top[0], round(contrast(top[0], face), 2), round(ratio(max(shades), min(shades)), 2)


def follow_scheme(desktop, program_env, steps, own_face):
    """The desktop's light or dark scheme through its own portal, the first
    step's as the program starts, each later one changed while it runs.
    A step: (what, how the desktop is set, its window face, the other face);
    judged by the window's face in a screenshot, and how few of its pixels
    are the other face, and set beside the face of the desktop's own
    windows: own_face(screenshot)."""
    folder = f"{HERE}/{desktop.name}-scheme"
    os.makedirs(folder)
    # The portal runs in a session from its start; here it is started now, as
    # the bus starts it for any program that asks (the program itself
    # starts none).
    try:
        call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
             "Read", ("org.freedesktop.appearance", "color-scheme"), "(ss)")
    except GLib.Error as error:
        fail(f"the desktop portal does not answer: {error.message}")
        return

    def shows(path, face, other):
        if not desktop.screenshot(path):
            return False
        # The window's face: one patch of 170 x 284 around its number, buttons
        # and heading, whatever else on the screen is that colour.
        return any(patch[2:] == (170, 284) for patch in face_patches(path, face)) and \
            colour_counts(path).get(other, 0) < 5000

    def window_at(path, face):
        return next(((x, y) for x, y, w, h in face_patches(path, face) if (w, h) == (170, 284)), None)

    def draw(path, face):
        """Start, then Stop, so that each later picture shows a result."""
        where = window_at(path, face)
        if not where:
            return False
        x, y = where
        for point, text in (((x + 84, y + 176), "Losowanie"), ((x + 84, y + 232), "Wylosowano")):
            def reads(text=text):
                return desktop.screenshot(f"{folder}/draw.png") and \
                    text in read_region(f"{folder}/draw.png", x + 11, y + 4, 160, 24)
            desktop.click(*point)
            if not eventually(reads, 10, 0.3):
                return False
        return True

    steps[0][1]()
    display, auth = xwayland_display() or (None, None)
    extra = {**program_env, "DISPLAY": display or "", "XAUTHORITY": auth or ""}
    log = open(f"{folder}/program.log", "w")
    program = subprocess.Popen(["turlikon"], env={**env, **extra}, stdout=log, stderr=subprocess.STDOUT)
    processes.append(program)
    try:
        for number, (what, change, face, other) in enumerate(steps, 1):
            if number > 1:
                change()
            name = f"{desktop.name}-scheme/{number:02d}.png"
            if not check(f"{what}: the window's face is {face} ({name})",
                         eventually(lambda: shows(f"{HERE}/{name}", face, other), 20, 0.5)):
                continue
            own = []

            def same_as_own():
                own[:] = [own_face(f"{HERE}/{desktop.name}-scheme/{number:02d}-own.png")]
                return own[0] == face
            same = eventually(same_as_own, 10, 0.5)
            check(f"{what}: the desktop's own windows' face is the same ({own[0]})", same)
            # Lit as a raised face would be, yet seen on a near-white face
            # too, and readable on a dark one (WCAG 2: 4.5 to 1 for its text).
            box = heading_box(f"{HERE}/{name}", face)
            check(f"{what}: the heading's box stands out, its text reads on it: {box}",
                  not isinstance(box, str) and box[1] >= 1.2 and box[2] >= 4.5)
            # The window with its frame, for the README (make screenshots).
            if where := window_at(f"{HERE}/{name}", face):
                subprocess.run(["convert", f"{HERE}/{name}", "-crop", f"200x350+{where[0] - 15}+{where[1] - 54}",
                                "+repage", f"{folder}/{number:02d}-window.png"], check=False)
            if number == 1:
                check(f"{what}: a draw, for the pictures of each later step", draw(f"{HERE}/{name}", face))
    finally:
        stop(program)
        log.close()


def title_bar_in_dark(desktop, dark):
    """With the desktop dark, on Wayland as the user chose: the title bar,
    right above the window's face, is that face too."""
    gnome_scheme("prefer-dark")
    folder = f"{HERE}/{desktop.name}-wayland-dark"
    os.makedirs(folder)
    log = open(f"{folder}/program.log", "w")
    program = subprocess.Popen(["turlikon"], env={**env, "XDG_CURRENT_DESKTOP": "GNOME", "QT_QPA_PLATFORM": "wayland"},
                               stdout=log, stderr=subprocess.STDOUT)
    processes.append(program)
    path = f"{folder}/window.png"
    found = []

    def bar_above_face():
        if not desktop.screenshot(path):
            return False
        patches = face_patches(path, dark)
        window = next((p for p in patches if p[2:] == (170, 284)), None)
        # Above it, across its width, ending at the bar's shade line.
        found[:] = [window, next((p for p in patches if window and p[0] == window[0] and p[2] == 170 and
                                  0 < window[1] - (p[1] + p[3]) <= 2), None)]
        return all(found)
    try:
        seen = eventually(bar_above_face, 20, 0.5)
        check(f"dark, on Wayland: the title bar is the window's face {dark} (window {found[:1]}, bar {found[1:]})",
              seen)
        # No other frame about them: the desktop's frame is the bar, its
        # line and the window's face.
        facts = desktop.window() or {}
        frame = [facts.get(k) for k in ("x", "y", "width", "height")]
        if seen:
            window, bar = found
            check(f"dark, on Wayland: the window's frame {frame} is the bar and the face, nothing else",
                  frame == [window[0], bar[1], 170, window[1] + 284 - bar[1]])
    finally:
        stop(program)
        log.close()


def adwaita_face(desktop):
    """A libadwaita window of the desktop's own, out of the program's way:
    a function from a screenshot's path to its face's colour there."""
    start("adwaita-window", ["/usr/bin/python3", f"{STAGE}/adwaita_window.py"],
          {"WAYLAND_DISPLAY": env["WAYLAND_DISPLAY"], "GDK_BACKEND": "wayland"})
    # Moved again before each look: mutter places a window when it first
    # shows it, which may come after a move.
    place = """(() => {
        const own = global.display.list_all_windows().find(w => w.get_title() === 'Adwaita');
        if (!own || !own.get_compositor_private()) return '';
        own.move_frame(true, 900, 700);
        const r = own.get_frame_rect();
        return [r.x, r.y, r.width, r.height].join(',');
    })()"""

    def placed():
        rect = (desktop.eval(place) or "").strip('"')
        return rect if rect.startswith("900,700,") else None
    if not check("a libadwaita window of GNOME's own kind is up beside the program", eventually(placed, 15)):
        return lambda path: None

    def face(path):
        return pixel(path, 1000, 780) if placed() and desktop.screenshot(path) else None
    return face


def kde_face(_):
    """The face of Plasma's own windows: its colour scheme's, in kdeglobals."""
    found = re.search(r"\[Colors:Window\][^\[]*?BackgroundNormal=(\d+),(\d+),(\d+)",
                      open(f"{HOME}/.config/kdeglobals").read())
    return tuple(int(n) for n in found.groups()) if found else None


def gnome_scheme(value):
    subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "color-scheme", value], env=env, check=True)


def plasma_scheme(name):
    subprocess.run(["plasma-apply-colorscheme", name], env={**env, "QT_QPA_PLATFORM": "wayland"}, check=True,
                   capture_output=True)


def libadwaita_faces(own_face):
    """The faces of GNOME's own windows, dark and light, as this GNOME has
    them (GNOME 43's dark is 36,36,36, GNOME 48's 34,34,38): each once it
    holds still, the dark one once it is not the light one."""
    faces = {}
    for value, other in (("prefer-light", None), ("prefer-dark", "prefer-light")):
        gnome_scheme(value)
        seen = []

        def settled():
            seen.append(own_face(f"{HERE}/adwaita-{value}.png"))
            return seen[-1] is not None and seen[-2:-1] == seen[-1:] and seen[-1] != faces.get(other)
        faces[value] = seen[-1] if eventually(settled, 15, 0.5) else None
    return faces["prefer-dark"], faces["prefer-light"]


def gnome_steps(dark, light):
    return [
        ("GNOME preferring dark, at start", lambda: gnome_scheme("prefer-dark"), dark, light),
        ("GNOME changed to prefer light while it runs", lambda: gnome_scheme("prefer-light"), light, dark),
        ("GNOME changed to no preference", lambda: gnome_scheme("default"), light, dark),
        ("GNOME changed back to prefer dark while it runs", lambda: gnome_scheme("prefer-dark"), dark, light),
    ]




def breeze_face(scheme):
    """The window colour of one of Plasma's installed colour schemes: Breeze
    Dark's is 42,46,50 in Plasma 5.27 and 32,35,38 in Plasma 6."""
    try:
        text = open(f"/usr/share/color-schemes/{scheme}.colors").read()
    except OSError:
        return None
    found = re.search(r"\[Colors:Window\][^\[]*?BackgroundNormal=(\d+),(\d+),(\d+)", text)
    return tuple(int(n) for n in found.groups()) if found else None


BREEZE_DARK, BREEZE_LIGHT = breeze_face("BreezeDark"), breeze_face("BreezeLight")
PLASMA_STEPS = [
    ("Plasma in Breeze Dark, at start", lambda: plasma_scheme("BreezeDark"), BREEZE_DARK, BREEZE_LIGHT),
    ("Plasma changed to Breeze Light while it runs", lambda: plasma_scheme("BreezeLight"), BREEZE_LIGHT, BREEZE_DARK),
    ("Plasma changed back to Breeze Dark while it runs", lambda: plasma_scheme("BreezeDark"), BREEZE_DARK,
     BREEZE_LIGHT),
]


def gnome_start(rounds):
    """For the bench: in gnome-shell, with its bus and its portal running,
    the program's start and the paint floor's window's, in turns, each timed
    by bench_start_to_screen on the session's Xwayland."""
    desktop = Gnome(shell=True)
    try:
        call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
             "Read", ("org.freedesktop.appearance", "color-scheme"), "(ss)")
    except GLib.Error as error:
        print(f"note: the desktop portal does not answer: {error.message}", file=sys.stderr)
    display, auth = xwayland_display() or (None, None)
    if not display:
        raise SystemExit("gnome-shell started no Xwayland")
    session = {**env, "DISPLAY": display, "XAUTHORITY": auth or "", "XDG_CURRENT_DESKTOP": "GNOME"}
    tool = f"{STAGE}/bench_start_to_screen"
    for _ in range(rounds):
        for key, command, extra in (("start", ["Turlikon", "turlikon"], {}),
                                    ("bare", ["paint floor", f"{STAGE}/bench_paint_floor", "click"],
                                     {"QT_QPA_PLATFORM": "xcb"})):
            timed = subprocess.run([tool, *command], env={**session, **extra}, capture_output=True, text=True)
            measured = re.search(r"start_ms=([\d.]+)", timed.stdout)
            print(f"gnome_{key}_ms={measured.group(1) if measured else 'none'}", flush=True)
    desktop.end()


def too_long(*_):
    fail("the session took over 320 s: it ends here")
    raise SystemExit(1)


def main():
    name = sys.argv[1]
    # Before CTest's own limit, so that what was seen, and where it stuck, is
    # printed and everything is stopped.
    signal.signal(signal.SIGALRM, too_long)
    signal.alarm(320)
    if name == "gnome-shell-start":
        try:
            gnome_start(int(sys.argv[2]))
        finally:
            stop_all()
        return
    try:
        desktop = Kde() if name == "kwin" else Gnome(shell=name == "gnome-shell")
        # Where the compositor draws no frames, the program goes to Xwayland.
        picked = "wayland" if name == "kwin" else "x11"
        other = "x11" if picked == "wayland" else "wayland"
        Run(desktop, picked, True).go()
        Run(desktop, other, False).go()
        if name == "gnome-shell":
            own_face = adwaita_face(desktop)
            dark, light = libadwaita_faces(own_face)
            if check(f"GNOME's own windows, dark and light: {dark}, {light}", dark and light):
                follow_scheme(desktop, {"XDG_CURRENT_DESKTOP": "GNOME"}, gnome_steps(dark, light), own_face)
                title_bar_in_dark(desktop, dark)
        elif name == "kwin":
            follow_scheme(desktop, desktop.program_env, PLASMA_STEPS, kde_face)
        desktop.end()
    finally:
        stop_all()
    print(f"  the longest key press: {longest_press[0] * 1000:.0f} ms")
    print("all checks passed" if failures == 0 else f"{failures} check(s) failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
