"""The program under Xfce's and KDE's window managers on X11 (xfwm4, kwin_x11 on Xvfb), driven
with real clicks and keys.

xfwm4 sends a maximized window its new size before it sets _NET_WM_STATE; KWin sets the state
first. Under both the results window maximizes and restores by each of the window manager's
means (the title bar's button, a double click on the title, and under xfwm4 Alt+F10):
maximized it fills the work area and its list grows with it (30 narrower and 140 lower than the
window); restored it is back at its designed size, list included. Under xfwm4 dragging its frame
changes nothing. Under both the time-up message and the results window open centred over the
main window and keep the keyboard after a click on the blocked main window.
"""

import re
import unittest

import desktop

# Places in the main window's client area, as it lays them out.
START = (407, 225)
RESULTS = (407, 275)
# Parts of the main window that the message and the results window leave free.
FREE_OF_MESSAGE = (20, 300)
FREE_OF_RESULTS = (557, 275)
# The results window's designed outer size, and its list there (in the window's own area).
RESULTS_OUTER = (500, 600)
LIST = (15, 100, 470, 460)
LIST_MARGINS = (30, 140)
# A point on the title, from the frame's top right corner, clear of the buttons.
TITLE = (-250, 14)


class ResultsWindowChecks(desktop.SharedSession):
    """What every window manager here must do; a subclass names the window manager and its
    means of maximizing (a table: name, how). The restored window is checked by its outer size,
    which the program keeps, whatever the frame's borders (Breeze has none in KWin 5, one pixel
    in KWin 6)."""

    WINDOW_MANAGER = None
    MEANS = ()
    CHECK_DRAG = False

    @classmethod
    def start_in_session(cls):
        cls.program = cls.session.start_program()
        cls.main = cls.session.wait_window("^Varnoq$")
        # The window manager has only just started: on a busy machine it can still be reading its
        # settings when the first window asks for the focus.
        cls.session.wait_active(cls.main, timeout=30)

    def outer(self, window):
        left, top, width, height = self.session.geometry(window)
        extents = self.session.xprop(window, "_NET_FRAME_EXTENTS")
        l, r, t, b = map(int, re.findall(r"\d+", extents.split("=")[1]))
        return left - l, top - t, width + l + r, height + t + b

    def work_area(self):
        """The work area, or the whole screen where the window manager publishes none."""
        found = self.session.run(["xprop", "-root", "_NET_WORKAREA"])
        if "=" not in found:
            return (0, 0, *self.session.size)
        return tuple(map(int, found.split("=")[1].split(",")[:4]))

    def client(self, point):
        left, top = self.session.geometry(self.main)[:2]
        return left + point[0], top + point[1]

    def assert_centred_over_main(self, window):
        """The window's frame centred on the main window's; Qt centres from its estimate of the
        frames, which may be off by a border horizontally and by the title bar vertically."""
        left, top, width, height = self.outer(window)
        main_left, main_top, main_width, main_height = self.outer(self.main)
        title = int(re.findall(r"\d+", self.session.xprop(window, "_NET_FRAME_EXTENTS"))[-2])
        dx = (left + width / 2) - (main_left + main_width / 2)
        dy = (top + height / 2) - (main_top + main_height / 2)
        where = f"{self.outer(window)} over {self.outer(self.main)}"
        self.assertLessEqual(abs(dx), 20, where)
        self.assertLessEqual(abs(dy), title + 10, where)

    def click_on_main(self, point):
        self.session.xdotool("mousemove", *self.client(point), "click", 1)

    def list_size(self, window, image):
        """The list's size, measured on the screenshot: from the window's face below and to the
        right of it, the first pixel that is not face is its edge."""
        x, y, width, height = self.session.geometry(window)
        face = image.pixel(x + 4, y + height - 4)
        column = x + LIST[0] + 100
        bottom = next(row for row in range(y + height - 1, y, -1)
                      if image.pixel(column, row) != face)
        row = y + LIST[1] + 100
        right = next(col for col in range(x + width - 1, x, -1) if image.pixel(col, row) != face)
        return right + 1 - (x + LIST[0]), bottom + 1 - (y + LIST[1])

    def wait_list(self, window, size, what):
        """A screenshot once the list has the size."""
        def shot():
            image = self.session.screenshot()
            return image if self.list_size(window, image) == size else None
        return desktop.wait_until(shot, 10, what)

    def settled_screenshot(self):
        """The screen once two screenshots in a row agree: a window just mapped is drawn whole."""
        shots = [self.session.screenshot()]

        def settled():
            shots.append(self.session.screenshot())
            return shots[-1] if shots[-1].rgb == shots[-2].rgb else None
        return desktop.wait_until(settled, 10, "the screen to settle")

    def maximized(self, window):
        state = self.session.xprop(window, "_NET_WM_STATE")
        return "_NET_WM_STATE_MAXIMIZED_HORZ" in state and "_NET_WM_STATE_MAXIMIZED_VERT" in state

    # The means of maximizing and restoring; each toggles.

    def maximize_button(self, window):
        x, y, width = self.outer(window)[:3]
        self.session.xdotool("mousemove", x + width + self.MAXIMIZE_BUTTON[0],
                             y + self.MAXIMIZE_BUTTON[1], "click", 1)

    def double_click_title(self, window):
        x, y, width = self.outer(window)[:3]
        self.session.xdotool("mousemove", x + width + TITLE[0], y + TITLE[1],
                             "click", "--repeat", 2, "--delay", 80, 1)

    def alt_f10(self, window):
        self.session.key("alt+F10")

    def test_message_and_results_window(self):
        session = self.session
        shots = f"{desktop.screenshot_dir()}/{self.WINDOW_MANAGER}"
        session.click(self.main, *START)
        box = session.wait_window("^信息：$", timeout=45)
        session.wait_active(box)
        self.assert_centred_over_main(box)
        self.settled_screenshot().save(f"{shots}-time-up.png")
        # A click on the blocked main window leaves the keyboard with the message.
        self.click_on_main(FREE_OF_MESSAGE)
        session.key("Return")
        session.wait_gone("^信息：$")
        session.wait_active(self.main)

        session.click(self.main, *RESULTS)
        results = session.wait_window("^测试结果$")
        session.wait_active(results)
        left, top = desktop.wait_until(
            lambda: (lambda o: o[:2] if o[2:] == RESULTS_OUTER else None)(self.outer(results)),
            10, "the results window at its designed size")
        self.assert_centred_over_main(results)
        designed = (left, top, *RESULTS_OUTER)

        for name, toggle in self.MEANS:
            with self.subTest(means=name):
                toggle(self, results)
                area = self.work_area()
                desktop.wait_until(lambda: self.maximized(results) and self.outer(results) == area,
                                   10, f"the window to fill the work area {area}")
                grown = tuple(a - m for a, m in zip(area[2:], LIST_MARGINS))
                self.wait_list(results, grown, f"the list to grow to {grown}").save(
                    f"{shots}-maximized-{name.replace(' ', '-')}.png")

                toggle(self, results)
                desktop.wait_until(
                    lambda: not self.maximized(results) and self.outer(results) == designed,
                    10, f"the window back at {designed}")
                self.wait_list(results, LIST[2:], "the list back at its designed size").save(
                    f"{shots}-restored-{name.replace(' ', '-')}.png")

        if self.CHECK_DRAG:
            # A drag at the frame's corner: the window manager resizes while the button is
            # held, and the window is back at its size once it is let go.
            x, y, width, height = self.outer(results)
            session.xdotool("mousemove", x + width - 2, y + height - 2, "mousedown", 1)
            session.xdotool("mousemove", x + width + 40, y + height + 30)
            session.xdotool("mousemove", x + width + 80, y + height + 60)
            desktop.wait_until(lambda: self.outer(results) != designed, 10,
                               "the window manager to resize")
            session.xdotool("mouseup", 1)
            desktop.wait_until(lambda: self.outer(results) == designed, 10,
                               "the window back at its size after the drag")
            self.wait_list(results, LIST[2:], "the list at its designed size after the drag")

        # A click on the blocked main window leaves the keyboard with the results window.
        self.click_on_main(FREE_OF_RESULTS)
        session.key("Escape")
        session.wait_gone("^测试结果$")
        session.wait_active(self.main)
        session.key("Escape")
        self.assertEqual(self.program.wait(timeout=10), 0)


class Xfwm4Test(ResultsWindowChecks, unittest.TestCase):
    WINDOW_MANAGER = "xfwm4"
    SESSION = {"window_manager": WINDOW_MANAGER}
    # xfwm4 4.18's Default theme in its default layout, from the frame's top right corner:
    # close is the rightmost button, maximize the one before it.
    MAXIMIZE_BUTTON = (-39, 14)
    MEANS = (("maximize button", ResultsWindowChecks.maximize_button),
             ("Alt+F10", ResultsWindowChecks.alt_f10),
             ("double click on the title", ResultsWindowChecks.double_click_title))
    CHECK_DRAG = True


class KWinX11Test(ResultsWindowChecks, unittest.TestCase):
    WINDOW_MANAGER = "kwin_x11"
    SESSION = {"window_manager": WINDOW_MANAGER}
    # Breeze, KWin's default decoration: minimize, maximize, close.
    # KWin binds no Alt+F10.
    MAXIMIZE_BUTTON = (-48, 18)
    MEANS = (("maximize button", ResultsWindowChecks.maximize_button),
             ("double click on the title", ResultsWindowChecks.double_click_title))


if __name__ == "__main__":
    unittest.main()
