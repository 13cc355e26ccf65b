"""Weston, the reference Wayland compositor, nested in a desktop Session's X server
(desktop.NestedCompositor). Programs started through it run as native Wayland clients.

Weston places new windows where it likes, and nothing outside a Wayland client can ask it where
they are, so windows are found on the screenshots: Weston paints a plain background (BACKGROUND)
and draws no frames of its own.
"""

import os

import desktop

BACKGROUND = (0x33, 0x66, 0x99)

CONFIG = """\
[core]
idle-time=0

[shell]
# No panel: its clock would change the pixels between two screenshots.
panel-position=none
background-color=0xff336699
"""

SOCKET = "wayland-varnoq"


class Weston(desktop.NestedCompositor):
    """Weston on its own output of `size` in the session's X server, which must be larger."""

    def __init__(self, session, size=(1200, 850)):
        config = os.path.join(session.home, "weston.ini")
        with open(config, "w") as ini:
            ini.write(CONFIG)
        # A runtime directory of its own, so that the socket is ours whatever else runs.
        self.runtime = os.path.join(session.home, "weston-runtime")
        os.mkdir(self.runtime, 0o700)
        super().__init__(session, size,
                         {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": SOCKET})
        width, height = size
        session.start(["weston", "--backend=x11-backend.so", "--use-pixman",
                       f"--width={width}", f"--height={height}", f"--socket={SOCKET}",
                       f"--config={config}", "--idle-time=0"], env=self.env)
        socket = os.path.join(self.runtime, SOCKET)
        desktop.wait_until(lambda: os.path.exists(socket), 20, "Weston's socket")
        # The desktop shell paints the background once it has started.
        desktop.wait_until(lambda: self.screenshot().pixel(width // 2, height // 2) == BACKGROUND,
                           20, "Weston's background")
        self.park_pointer()


def frames(image, border, separator):
    """The windows framed by our own Wayland title bar whose top edge shows whole: a line of the
    border colour, the bar's bottom line `separator` rows below it, and the border running down
    both sides. Returns (left, top, width, height) for each, from the top of the screen down;
    a window partly covered by another ends where its sides do."""
    found = []
    for y in range(image.height - separator):
        x = 0
        while x < image.width:
            if image.pixel(x, y) != border:
                x += 1
                continue
            end = x
            while end < image.width and image.pixel(end, y) == border:
                end += 1
            width = end - x
            if width >= 60 and _line(image, border, x + 1, y + separator, width - 2):
                height = 1
                while (y + height < image.height and image.pixel(x, y + height) == border
                       and image.pixel(end - 1, y + height) == border):
                    height += 1
                if height > separator:
                    found.append((x, y, width, height))
            x = end
    return found


def _line(image, colour, left, y, width):
    same = sum(image.pixel(x, y) == colour for x in range(left, left + width))
    return same >= 0.95 * width
