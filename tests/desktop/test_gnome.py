"""The program in a GNOME Wayland session, mutter nested in Xvfb, driven with real clicks and keys.

Started as GNOME starts it (Wayland and XWayland displays, XDG_CURRENT_DESKTOP=GNOME, no platform
chosen), it runs through XWayland: mutter frames every window with its own title bar, the main
window cannot be maximized, and the time-up message and the results window open centred over the
main window, keeping the keyboard after a click on the blocked main window. A user who forces
Wayland gets the program's own title bar: its right click asks mutter for its window menu (which
only gnome-shell draws, so the request is read from the Wayland protocol log), and it cannot be
dragged above the top of the screen. Where the X display does not answer, the program runs on
Wayland all the same.
"""

import os
import re
import time
import unittest

import desktop
import mutter
import weston

# Places in the main window's client area as it lays them out at the default font; a larger font
# scales the layout (XWayland's DPI gives one here).
DESIGN_WIDTH = 584
START = (407, 225)
RESULTS = (407, 275)
# Parts of the main window that the message and the results window leave free.
FREE_OF_MESSAGE = (20, 300)
FREE_OF_RESULTS = (20, 60)

# The own title bar on Wayland: its height and its border colour in GNOME's colours as Qt takes
# them through the GTK theme. Qt 6.4's has a grey mid tone, which the border takes; in Qt 6.8's
# the mid tone is white on a near-white window, and the border takes the near-black shadow.
BAR_HEIGHT = 30
BAR_BORDERS = ((184, 184, 184), (12, 12, 12))

# An object in the Wayland protocol log: "wl_seat@7" up to libwayland 1.22, "wl_seat#7" from 1.23.
ID = r"[@#]\d+"


def centre(rect):
    left, top, width, height = rect
    return left + width / 2, top + height / 2


class GnomeTest(desktop.SharedSession, unittest.TestCase):
    SESSION = {"size": (1280, 900), "window_manager": False, "dbus": True}

    @classmethod
    def start_in_session(cls):
        cls.mutter = mutter.Mutter(cls.session)

    def windows_gone(self):
        # Not even one that mutter still unmaps.
        return not self.mutter.find_windows("^Varnoq$") and not self.own_frames()

    def own_frames(self):
        """The windows with the program's own title bar, as the screen shows them."""
        image = self.mutter.screenshot()
        return [frame for border in BAR_BORDERS
                for frame in weston.frames(image, border, BAR_HEIGHT)]

    def caption_ink(self, frame, under=None):
        """How dark the darkest pixel of the own bar's caption is (the sum of its channels), where
        the window `under` (a frame) leaves it to be seen."""
        image = self.mutter.screenshot()
        left, top, width = frame[:3]
        start, end = left + width // 4, left + 3 * width // 4
        if (under and under[0] <= start < under[0] + under[2]
                and under[1] < top + BAR_HEIGHT and top < under[1] + under[3]):
            start = under[0] + under[2] + 1
            if start >= end:
                # Mutter 48 centres a dialog over its window, and a wide one hides the whole
                # caption: what shows right of it is the end of the bar, whose buttons are drawn
                # in the caption's colour.
                end = left + width - 1
        return min(sum(image.pixel(x, y)) for x in range(start, end)
                   for y in range(top + 2, top + BAR_HEIGHT - 1))

    def shot(self, name):
        return self.mutter.screenshot(save=os.path.join(desktop.screenshot_dir(),
                                                        f"gnome-{name}.png"))

    def wait_active(self, window):
        self.mutter.wait_active(window)

    def client(self, point):
        left, top, width = self.mutter.geometry(self.main)[:3]
        scale = width / DESIGN_WIDTH
        return left + round(point[0] * scale), top + round(point[1] * scale)

    def assertFramedByMutter(self, window):
        extents = self.mutter.frame_extents(window)
        self.assertIsNotNone(extents, "no frame from mutter")
        self.assertGreaterEqual(extents[2], 20, "mutter's title bar")

    def assertCentredOverMain(self, window):
        """The window's frame has its centre near the main window's: within an eighth of the
        main window's size (GNOME puts Wayland dialogs in a corner or beside it)."""
        main = self.mutter.frame(self.main)
        x, y = centre(self.mutter.frame(window))
        main_x, main_y = centre(main)
        self.assertLessEqual(abs(x - main_x), main[2] / 8, (self.mutter.frame(window), main))
        self.assertLessEqual(abs(y - main_y), main[3] / 8, (self.mutter.frame(window), main))

    def click_blocked_main(self, point, owner):
        """A click on the main window while `owner` is open leaves `owner` active."""
        self.mutter.click(*self.client(point))
        time.sleep(0.5)  # what mutter does with the click is done by now
        self.wait_active(owner)

    def test_through_xwayland_with_mutters_frames(self):
        self.program = self.mutter.start_program()
        # On XWayland, where a native Wayland window would not show.
        self.main = self.mutter.wait_window("^Varnoq$")
        self.wait_active(self.main)
        self.mutter.wait_shown(self.main)
        self.assertFramedByMutter(self.main)
        self.shot("main")

        # No maximize: not offered, and a double click on mutter's title bar changes nothing.
        self.assertNotIn("MAXIMIZE", self.mutter.xprop(self.main, "_NET_WM_ALLOWED_ACTIONS"))
        frame = self.mutter.frame(self.main)
        self.mutter.click(frame[0] + frame[2] // 3, frame[1] + 10, count=2)
        time.sleep(1)
        self.assertNotIn("MAXIMIZED", self.mutter.xprop(self.main, "_NET_WM_STATE"))
        self.assertEqual(self.mutter.frame(self.main), frame)

        self.mutter.click(*self.client(START))
        box = self.mutter.wait_window("^信息：$", timeout=45)
        self.wait_active(box)
        self.mutter.wait_shown(box)
        self.assertFramedByMutter(box)
        self.assertCentredOverMain(box)
        self.shot("time-up")
        self.click_blocked_main(FREE_OF_MESSAGE, box)
        self.mutter.key("Return")
        self.mutter.wait_gone("^信息：$")
        self.wait_active(self.main)

        self.mutter.click(*self.client(RESULTS))
        results = self.mutter.wait_window("^测试结果$")
        self.wait_active(results)
        self.mutter.wait_shown(results)
        self.assertFramedByMutter(results)
        self.assertCentredOverMain(results)
        self.shot("results")
        self.click_blocked_main(FREE_OF_RESULTS, results)
        self.mutter.key("Escape")
        self.mutter.wait_gone("^测试结果$")
        self.wait_active(self.main)
        self.mutter.key("Escape")
        self.assertEqual(self.program.wait(timeout=10), 0)

    def test_wayland_where_xwayland_does_not_answer(self):
        self.program = self.mutter.start_program(env={"DISPLAY": ":999"})
        frame = desktop.wait_until(lambda: next(iter(self.own_frames()), None), 20,
                                   "the main window with its own title bar")
        self.shot("no-xwayland")
        self.assertIsNone(self.program.poll())
        # Active (its caption in the text colour, not a lighter one), it takes keys.
        desktop.wait_until(lambda: self.caption_ink(frame) < 60, 10, "the window to be active")
        self.mutter.key("Escape")
        self.assertEqual(self.program.wait(timeout=10), 0)

    def test_forced_wayland_dialogs_keep_the_keyboard(self):
        # Qt 6.4 asks mutter for the dialog's activation with the serial of the click's release,
        # which mutter refuses about every other time: each dialog is clicked away from twice.
        self.program = self.mutter.start_program(env={"QT_QPA_PLATFORM": "wayland"})
        main = desktop.wait_until(lambda: next(iter(self.own_frames()), None), 20,
                                  "the main window with its own title bar")
        scale = main[2] / DESIGN_WIDTH

        def at(point):
            return main[0] + round(point[0] * scale), main[1] + BAR_HEIGHT + round(point[1] * scale)

        def dialog():
            # Not the main window, which a window over its sides cuts short.
            return next((f for f in self.own_frames() if f[:2] != main[:2]), None)

        for button, free, key, name in ((START, FREE_OF_MESSAGE, "Return", "time-up"),
                                        (RESULTS, FREE_OF_RESULTS, "Escape", "results")):
            self.mutter.click(*at(button))
            opened = desktop.wait_until(dialog, 45, f"the {name} window")
            desktop.wait_until(lambda: self.caption_ink(opened) < 60, 10,
                               f"the {name} window to be active")
            for _ in range(2):
                self.mutter.click(*at(free))
                time.sleep(0.5)  # what mutter does with the click is done by now
                desktop.wait_until(lambda: self.caption_ink(opened) < 60, 10,
                                   f"the {name} window to be active again")
                self.assertGreaterEqual(self.caption_ink(main, under=opened), 60,
                                        f"the main window looks active under the {name} window")
            self.shot(f"wayland-{name}-after-click")
            self.mutter.key(key)
            desktop.wait_until(lambda: dialog() is None, 10, f"the {name} window to close")
        self.mutter.key("Escape")
        self.assertEqual(self.program.wait(timeout=10), 0)

    def test_forced_wayland_right_click_asks_for_the_window_menu(self):
        log_path = os.path.join(self.session.home, "wayland-debug.log")
        with open(log_path, "w") as log:
            self.program = self.mutter.start_program(
                env={"QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "client"}, stderr=log)
        frame = desktop.wait_until(lambda: next(iter(self.own_frames()), None), 20,
                                   "the main window with its own title bar")
        self.assertEqual(self.mutter.find_windows("^Varnoq$"), [], "not on XWayland")
        left, top, width = frame[:3]
        point = (width // 3, BAR_HEIGHT // 2)

        def request():
            with open(log_path, errors="replace") as log:
                text = log.read()
            menu = re.search(rf"-> xdg_toplevel{ID}\.show_window_menu\(wl_seat{ID}, (\d+), "
                             r"(-?\d+), (-?\d+)\)", text)
            return menu and (menu, text)
        self.mutter.press(left + point[0], top + point[1], button=3)
        menu, text = desktop.wait_until(request, 10, "the window menu request")
        self.shot("wayland-window-menu")
        # For the right press, at the pointer: its serial, and the point on the window.
        presses = re.findall(rf"wl_pointer{ID}\.button\((\d+), \d+, 273, 1\)",
                             text[:menu.start()])
        self.assertTrue(presses, "no right press before the request")
        self.assertEqual(menu.group(1), presses[-1])
        self.assertEqual((int(menu.group(2)), int(menu.group(3))), point)

        # The bar moves the window, and not above the top of the work area: mutter stops a
        # window that draws its own title bar there, as it does its own.
        def own_frame(top):
            """The window with its own bar, its top at `top` or, with None, anywhere."""
            return next((f for f in self.own_frames()
                         if f[2:] == frame[2:] and top in (None, f[1])), None)
        self.mutter.drag((left + point[0], top + point[1]), (left + point[0], top + 250))
        lowered = desktop.wait_until(
            lambda: (found := own_frame(None)) and found[1] >= top + 200 and found, 10,
            "the window to move down")
        # Let go on the top row, half a bar above where the window's top could go.
        self.mutter.drag((left + point[0], lowered[1] + point[1]), (left + point[0], 0))
        raised = desktop.wait_until(lambda: own_frame(0), 10, "the window to stop at the top edge")
        self.shot("wayland-top-edge")
        self.mutter.park_pointer()
        desktop.wait_until(lambda: self.caption_ink(raised) < 60, 10, "the window to be active")
        self.mutter.key("Escape")
        self.assertEqual(self.program.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main()
