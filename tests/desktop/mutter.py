"""GNOME's compositor, mutter, nested on Wayland in a desktop Session's X server.

mutter's nested mode shows its output in an X window in the session's X server, driven and
photographed as Weston's is (desktop.NestedCompositor). Programs started through it see what a GNOME
Wayland session gives them: the Wayland display, mutter's XWayland as DISPLAY and XAUTHORITY, and
XDG_CURRENT_DESKTOP=GNOME.

gnome-shell is mutter with the shell on top: the same frames and the same placement of X11
windows, plus a panel, animations, attached modal dialogs and the window menu. It wants a
system bus and a desktop's worth of packages; mutter alone starts in a second, so the tests run
on it, and a window menu that only the shell draws does not show here.

X11 clients of the XWayland server can be asked where mutter put them (`geometry`,
`frame_extents`); native Wayland clients are found on the screenshots.
"""

import os
import re
import subprocess

import desktop

SOCKET = "wayland-varnoq"


class Mutter(desktop.NestedCompositor, desktop.X11Windows):
    """mutter with one output of `size` in the session's X server. The session needs a bus of its
    own."""

    # XWayland starts its windows later than a bare X server.
    WINDOW_TIMEOUT = 20.0

    def __init__(self, session, size=(1200, 850)):
        super().__init__(session, size, {})
        width, height = size
        self.log = os.path.join(session.home, "mutter.log")
        with open(self.log, "w") as log:
            session.start(["mutter", "--nested", "--wayland", f"--wayland-display={SOCKET}"],
                          env={"MUTTER_DEBUG_DUMMY_MODE_SPECS": f"{width}x{height}",
                               "XDG_SESSION_TYPE": "wayland"},
                          stdout=log, stderr=log)
        runtime = session.env["XDG_RUNTIME_DIR"]
        desktop.wait_until(lambda: os.path.exists(os.path.join(runtime, SOCKET)), 30,
                           "mutter's socket")
        display = desktop.wait_until(self._x11_display, 30, "mutter's X display")
        authority = desktop.wait_until(
            lambda: next((os.path.join(runtime, name) for name in os.listdir(runtime)
                          if name.startswith(".mutter-Xwaylandauth")), None),
            10, "XWayland's authority file")
        # What a GNOME Wayland session tells the programs it starts.
        self.env = {"WAYLAND_DISPLAY": SOCKET, "DISPLAY": display, "XAUTHORITY": authority,
                    "XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_DESKTOP": "gnome",
                    "XDG_SESSION_TYPE": "wayland"}
        desktop.wait_until(self._output_shown, 30, "mutter's output")
        self.park_pointer()

    def _output_shown(self):
        """Whether the output's X window is mapped: mutter maps it once its monitor is set up."""
        width, height = self.size
        children = re.findall(rf"^\s+(0x[0-9a-f]+) .*\s{width}x{height}\+",
                              self.session.run(["xwininfo", "-root", "-children"]), re.M)
        return any("Map State: IsViewable" in self.session.run(["xwininfo", "-id", child],
                                                               check=False)
                   for child in children)

    def _x11_display(self):
        with open(self.log) as log:
            found = re.search(r"Using public X11 display (:\d+)", log.read())
        return found and found.group(1)

    def start_program(self, env=None, **options):
        """The program as a user of a GNOME Wayland session starts it: no platform chosen."""
        return self.session.start([desktop.PROGRAM], env={**self.env, **(env or {})}, **options)

    # The XWayland server: where mutter placed the X11 windows and how it framed them.

    def x11(self, command, check=True):
        return self.session.run(command, check=check, env=self.env)

    def find_windows(self, name):
        """The program's windows whose name matches, not their frames: mutter 44 and later draw
        X11 frames in a client of their own, mutter-x11-frames, whose frame windows take the
        framed window's title (mutter 43 draws them itself, unnamed)."""
        return [window for window in super().find_windows(name)
                if "mutter-x11-frames" not in self.xprop(window, "WM_CLASS")]

    def frame_extents(self, window):
        """(left, right, top, bottom) of the frame mutter drew around the window, or None."""
        found = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                          self.x11(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"],
                                   check=False))
        return found and tuple(int(n) for n in found.groups())

    def frame(self, window):
        """The window with mutter's frame: (left, top, width, height) on the output."""
        left, top, width, height = self.geometry(window)
        extents = self.frame_extents(window) or (0, 0, 0, 0)
        return (left - extents[0], top - extents[2], width + extents[0] + extents[1],
                height + extents[2] + extents[3])

    def content(self, window):
        """What the window itself has drawn, as XWayland holds it."""
        return desktop.Image.from_ppm(subprocess.run(
            ["import", "-window", str(window), "-depth", "8", "ppm:-"],
            env={**self.session.env, **self.env}, capture_output=True, check=True,
            timeout=30).stdout)

    def wait_shown(self, window, timeout=15.0):
        """Waits until the output shows what the window has drawn, where X11 says it stands:
        mutter shows a window a few frames after it is mapped."""
        def shown():
            content = self.content(window)
            left, top = self.geometry(window)[:2]
            image = self.screenshot()
            rows = (content.height // 4, content.height // 2, 3 * content.height // 4)
            return all(image.pixel(left + x, top + y) == content.pixel(x, y)
                       for y in rows for x in range(0, content.width, 7))
        desktop.wait_until(shown, timeout, f"window {window} on the screen")
