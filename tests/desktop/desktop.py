"""Real desktops for the tests: an X server, a window manager, a session bus, and the program in them.

Everything a test starts is ended when its Session closes, whatever happened in between, so a
failing test leaves no server behind for the next one.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

PROGRAM = os.environ.get("VARNOQ_PROGRAM", "build/default/app/varnoq")


class Image:
    """An RGB picture read from a screenshot; pixels as (r, g, b) tuples."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def pixels(self, left, top, width, height):
        """Every pixel of a rectangle, row by row."""
        for y in range(top, top + height):
            for x in range(left, left + width):
                yield self.pixel(x, y)

    def save(self, path):
        """Writes the picture to a file, as its name's extension says (PNG for .png)."""
        header = f"P6 {self.width} {self.height} 255\n".encode()
        subprocess.run(["convert", "ppm:-", path], input=header + bytes(self.rgb), check=True,
                       timeout=30)

    @staticmethod
    def from_ppm(data):
        # P6: magic, width, height, maximum, each separated by white space, then the bytes.
        fields = []
        position = 0
        while len(fields) < 4:
            match = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(data, position)
            fields.append(match.group(2))
            position = match.end()
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"not an 8-bit binary PPM: {fields}")
        width, height = int(fields[1]), int(fields[2])
        start = position + 1
        return Image(width, height, data[start:start + 3 * width * height])


def luminance(colour):
    """Relative luminance of an sRGB colour, as contrast ratios are defined on it."""
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def wait_until(condition, timeout=10.0, what="the condition", interval=0.05):
    """Polls until condition() returns something true, and returns it."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Started:
    """A context manager over `_start()` and `close()`: what a failing start left running is
    closed before the failure goes on."""

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()


# The window managers a session can run, and how each is started without a desktop session
# around it. xfwm4 reads its settings through xfconf, which its session bus starts on demand;
# kwin_x11 wants a session bus too, and composites nothing here (Xvfb has no OpenGL to speak of).
WINDOW_MANAGERS = {
    "openbox": {"command": ["openbox", "--sm-disable"], "dbus": False},
    "xfwm4": {"command": ["xfwm4", "--compositor=off", "--sm-client-disable"], "dbus": True},
    "kwin_x11": {"command": ["kwin_x11"], "dbus": True, "env": {"KWIN_COMPOSE": "N"}},
}


class X11Windows:
    """Finding and measuring an X server's windows with xdotool, xwininfo and xprop; x11() runs
    a command against that server."""

    WINDOW_TIMEOUT = 15.0

    def x11(self, command, check=True):
        raise NotImplementedError

    def find_windows(self, name):
        """X windows whose name matches the regular expression, that are mapped."""
        found = self.x11(["xdotool", "search", "--onlyvisible", "--name", name], check=False)
        return [int(line) for line in found.split()]

    def wait_window(self, name, timeout=None):
        return wait_until(lambda: (self.find_windows(name) or [None])[0],
                          timeout or self.WINDOW_TIMEOUT, f"a window named {name!r}")

    def wait_gone(self, name, timeout=10.0):
        wait_until(lambda: not self.find_windows(name), timeout, f"{name!r} to close")

    def geometry(self, window):
        """The window's client area on the screen: (left, top, width, height)."""
        info = self.x11(["xwininfo", "-id", str(window)])
        value = {key: int(re.search(rf"{key}:\s+(-?\d+)", info).group(1))
                 for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                             "Height")}
        return (value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"],
                value["Height"])

    def xprop(self, window, prop):
        return self.x11(["xprop", "-id", str(window), prop], check=False).strip()

    def active_window(self):
        out = self.x11(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out else None

    def wait_active(self, window, timeout=10.0):
        """Waits until the window manager has given the window the focus."""
        wait_until(lambda: self.active_window() == window, timeout, f"window {window} to be active")


class Session(Started, X11Windows):
    """An Xvfb display of its own, optionally with a window manager (openbox unless another of
    WINDOW_MANAGERS is named) and a private D-Bus session bus.

    Processes started through it see its environment (`self.env`): the display, a private
    HOME and XDG_RUNTIME_DIR, and the bus address when there is one.
    """

    def __init__(self, size=(1024, 768), dpi=96, window_manager=True, dbus=False):
        self.size, self.dpi = size, dpi
        if window_manager is True:
            window_manager = "openbox"
        if window_manager and window_manager not in WINDOW_MANAGERS:
            raise ValueError(f"unknown window manager {window_manager!r}")
        self.window_manager = window_manager
        self.dbus = dbus or bool(window_manager and WINDOW_MANAGERS[window_manager]["dbus"])
        self.processes = []
        self.home = None
        self.env = None

    def _start(self):
        self.home = tempfile.mkdtemp(prefix="varnoq-desktop-")
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {
            key: value for key, value in os.environ.items()
            if not key.startswith(("QT_", "DBUS_", "WAYLAND_", "XDG_", "GTK_"))
            and key not in ("DISPLAY", "XMODIFIERS", "HOME")
        }
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        LC_ALL="C.UTF-8", LANG="C.UTF-8")

        # -displayfd picks a free display and tells which once it accepts connections.
        read_end, write_end = os.pipe()
        width, height = self.size
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                     f"{width}x{height}x24", "-dpi", str(self.dpi), "-nolisten", "tcp",
                     "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"

        if self.dbus:
            bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                               "--print-address=1"], stdout=subprocess.PIPE)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()

        if self.window_manager:
            manager = WINDOW_MANAGERS[self.window_manager]
            self._spawn(manager["command"], env={**self.env, **manager.get("env", {})})
            wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
                what=f"{self.window_manager} to manage the screen")

    def _spawn(self, command, env=None, **options):
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(command, env=env or self.env, start_new_session=True,
                                   **options)
        self.processes.append(process)
        return process

    def start(self, command, env=None, **options):
        """Starts a process in the session; extra environment on top of the session's."""
        return self._spawn(command, env={**self.env, **(env or {})}, **options)

    def start_program(self, env=None, **options):
        program_env = {"QT_QPA_PLATFORM": "xcb", **(env or {})}
        return self.start([PROGRAM], env=program_env, **options)

    def run(self, command, check=True, env=None):
        """Runs a command in the session and returns what it printed."""
        done = subprocess.run(command, env={**self.env, **(env or {})}, capture_output=True,
                              text=True, timeout=30)
        if check and done.returncode != 0:
            raise RuntimeError(f"{command} failed: {done.stderr.strip()}")
        return done.stdout

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                # Some (Orca among them) ignore SIGTERM.
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            if process.stdout:
                process.stdout.close()
        self.processes.clear()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
            self.home = None

    # Windows and input, through xdotool and xprop.

    def x11(self, command, check=True):
        return self.run(command, check=check)

    def xdotool(self, *arguments):
        return self.run(["xdotool", *map(str, arguments)])

    def key(self, *keys):
        self.xdotool("key", "--delay", "40", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def click(self, window, x, y):
        """A left click at a point of the window's client area."""
        self.xdotool("mousemove", "--window", window, x, y, "click", "1")

    def screenshot(self, window="root", save=None):
        """The screen or one window as an Image; with save, also written as a PNG there."""
        data = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, check=True, timeout=30).stdout
        if save:
            subprocess.run(["convert", "ppm:-", save], input=data, check=True, timeout=30)
        return Image.from_ppm(data)


class SharedSession:
    """For a TestCase whose tests share one Session: SESSION holds its options, and
    start_in_session() starts in it what every test needs. After each test the program it
    started (self.program) is ended and windows_gone() is waited for, so that the next test finds
    no window of this one."""

    SESSION = {}

    @classmethod
    def setUpClass(cls):
        cls.session = Session(**cls.SESSION).__enter__()
        try:
            cls.start_in_session()
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def start_in_session(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def tearDown(self):
        # Only a program of the test's own: one the whole class shares stays.
        program = self.__dict__.get("program")
        if program and program.poll() is None:
            program.kill()
            program.wait()
        wait_until(self.windows_gone, 10, "the windows to go")

    def windows_gone(self):
        return True


class NestedCompositor:
    """A Wayland compositor whose X11 back end shows its output in an X window at the top left
    of the session's screen, so that xdotool moves, clicks and types into it as a person does
    with a mouse and keyboard, and screenshots of the X screen show what it draws. The session's
    screen must be larger than the output: the pointer leaves the output and comes back between
    two actions, or a compositor may never hear that it entered and ignore the first clicks.

    Subclasses start the compositor, with `self.env` (its XDG_RUNTIME_DIR and WAYLAND_DISPLAY)
    for its clients."""

    def __init__(self, session, size, env):
        self.session, self.size, self.env = session, size, env

    def start_program(self, env=None, **options):
        """The program as a native Wayland client of this compositor."""
        return self.session.start([PROGRAM], env={
            "QT_QPA_PLATFORM": "wayland", **self.env, **(env or {})}, **options)

    def screenshot(self, save=None):
        """What the output shows."""
        image = self.session.screenshot(save=None)
        width, height = self.size
        rgb = bytearray()
        for y in range(height):
            start = 3 * y * image.width
            rgb += image.rgb[start:start + 3 * width]
        cropped = Image(width, height, bytes(rgb))
        if save:
            cropped.save(save)
        return cropped

    # The pointer, drawn into the output, waits in the bottom right corner, where it shows a
    # pixel at most, between two actions.

    def park_pointer(self):
        width, height = self.size
        self.session.xdotool("mousemove", width + 20, height + 20)
        self.session.xdotool("mousemove", width - 1, height - 1)

    def click(self, x, y, count=1, button=1):
        self.session.xdotool("mousemove", x, y)
        self.session.xdotool("click", "--repeat", count, "--delay", 80, button)
        self.park_pointer()

    def press(self, x, y, button=1):
        """A press held at a person's pace before the release: a compositor asked for a grab
        or a menu wants the press's serial, which a program reading both at once loses."""
        self.session.xdotool("mousemove", x, y)
        self.session.xdotool("mousedown", button)
        time.sleep(0.3)
        self.session.xdotool("mouseup", button)

    def drag(self, start, end):
        """Presses the button at start and lets go at end, which is kept on the output."""
        width, height = self.size
        end = (min(max(end[0], 0), width - 1), min(max(end[1], 0), height - 1))
        self.session.xdotool("mousemove", *start)
        self.session.xdotool("mousedown", 1)
        # At a person's pace: a window that the compositor moves follows the pointer once its
        # grab has started, a round trip after the press.
        time.sleep(0.3)
        for step in range(1, 6):
            self.session.xdotool("mousemove", start[0] + (end[0] - start[0]) * step // 5,
                                 start[1] + (end[1] - start[1]) * step // 5)
        self.session.xdotool("mouseup", 1)
        self.park_pointer()

    def key(self, *keys):
        self.session.key(*keys)


def screenshot_dir():
    """Where tests leave their screenshots for a person to look at (the build tree in CTest)."""
    folder = os.environ.get("VARNOQ_SCREENSHOTS", os.path.join(tempfile.gettempdir(),
                                                                "varnoq-screenshots"))
    os.makedirs(folder, exist_ok=True)
    return folder


def qt6ct_desktop(session, points, appearance=""):
    """Has the session's Qt programs take their style and font from qt6ct: Fusion, the given font
    size, and any further [Appearance] lines (a colour scheme, say)."""
    folder = os.path.join(session.env["XDG_CONFIG_HOME"], "qt6ct")
    os.makedirs(folder)
    with open(os.path.join(folder, "qt6ct.conf"), "w", encoding="utf-8") as conf:
        conf.write(f"[Appearance]\n{appearance}style=Fusion\n[Fonts]\n"
                   f'general="Sans Serif,{points},-1,5,400,0,0,0,0,0,0,0,0,0,0,1"\n')
    return {"QT_QPA_PLATFORMTHEME": "qt6ct"}


def gtk_desktop(session, font):
    """Has the session's Qt programs take their settings from GTK, whose font is the one GNOME's
    settings daemon hands it from org.gnome.desktop.interface font-name."""
    folder = os.path.join(session.env["XDG_CONFIG_HOME"], "gtk-3.0")
    os.makedirs(folder)
    with open(os.path.join(folder, "settings.ini"), "w", encoding="utf-8") as settings:
        settings.write(f"[Settings]\ngtk-font-name={font}\n")
    return {"QT_QPA_PLATFORMTHEME": "gtk3"}
