"""The program under Xfce's window manager, xfwm4 on Xvfb, driven with real clicks and keys.

xfwm4 sends a maximized window its new size before it sets _NET_WM_STATE. The results window
maximizes and restores all the same, by the title bar's button, by Alt+F10 and by a double click
on the title: maximized it fills the work area and its list grows with it (30 narrower and 140
lower than the window); restored it is back at its designed size, list included. Dragging its
frame changes nothing. The time-up message and the results window open centred over the main
window and keep the keyboard after a click on the blocked main window.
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
# The results window at its designed size: frame included, its own area, and its list there.
RESULTS_OUTER = (500, 600)
RESULTS_CLIENT = (490, 566)
LIST = (15, 100, 470, 460)
LIST_MARGINS = (30, 140)
# xfwm4 4.18's Default theme in its default layout: the maximize button's centre, from the
# frame's top right corner (close is the rightmost button, maximize the one before it).
MAXIMIZE_BUTTON = (-39, 14)
TITLE = (-250, 14)


class Xfwm4Test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = desktop.Session(window_manager="xfwm4").__enter__()
        try:
            cls.program = cls.session.start_program()
            cls.main = cls.session.wait_window("^Varnoq$")
            cls.session.wait_active(cls.main)
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def outer(self, window):
        left, top, width, height = self.session.geometry(window)
        extents = self.session.xprop(window, "_NET_FRAME_EXTENTS")
        l, r, t, b = map(int, re.findall(r"\d+", extents.split("=")[1]))
        return left - l, top - t, width + l + r, height + t + b

    def work_area(self):
        values = self.session.run(["xprop", "-root", "_NET_WORKAREA"]).split("=")[1]
        return tuple(map(int, values.split(",")[:4]))

    def client(self, point):
        left, top = self.session.geometry(self.main)[:2]
        return left + point[0], top + point[1]

    def assert_centred_over_main(self, window):
        """The window's frame centred on the main window's frame; Qt centres from its estimate
        of the frame, which may be off by the title bar's height."""
        left, top, width, height = self.outer(window)
        main_left, main_top, main_width, main_height = self.outer(self.main)
        title = int(re.findall(r"\d+", self.session.xprop(window, "_NET_FRAME_EXTENTS"))[-2])
        dx = (left + width / 2) - (main_left + main_width / 2)
        dy = (top + height / 2) - (main_top + main_height / 2)
        self.assertLessEqual(abs(dx), 10, f"{self.outer(window)} over {self.outer(self.main)}")
        self.assertLessEqual(abs(dy), title + 5, f"{self.outer(window)} over {self.outer(self.main)}")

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

    def maximized(self, window):
        state = self.session.xprop(window, "_NET_WM_STATE")
        return "_NET_WM_STATE_MAXIMIZED_HORZ" in state and "_NET_WM_STATE_MAXIMIZED_VERT" in state

    def test_message_and_results_window(self):
        session = self.session
        session.click(self.main, *START)
        box = session.wait_window("^信息：$", timeout=45)
        session.wait_active(box)
        self.assert_centred_over_main(box)
        session.screenshot(save=f"{desktop.screenshot_dir()}/xfwm4-time-up.png")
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

        def click_maximize_button():
            x, y, width = self.outer(results)[:3]
            session.xdotool("mousemove", x + width + MAXIMIZE_BUTTON[0], y + MAXIMIZE_BUTTON[1],
                            "click", 1)

        def double_click_title():
            x, y, width = self.outer(results)[:3]
            session.xdotool("mousemove", x + width + TITLE[0], y + TITLE[1],
                            "click", "--repeat", 2, "--delay", 80, 1)

        means = [
            ("maximize button", click_maximize_button),
            ("Alt+F10", lambda: session.key("alt+F10")),
            ("double click on the title", double_click_title),
        ]
        for name, toggle in means:
            with self.subTest(means=name):
                toggle()
                area = self.work_area()
                desktop.wait_until(lambda: self.maximized(results) and self.outer(results) == area,
                                   10, f"the window to fill the work area {area}")
                image = desktop.wait_until(
                    lambda: (lambda i: i if self.list_size(results, i) == tuple(
                        a - m for a, m in zip(area[2:], LIST_MARGINS)) else None)(
                            session.screenshot()), 10, "the list to grow with the window")
                image.save(f"{desktop.screenshot_dir()}/xfwm4-maximized-{name.split()[0]}.png")

                toggle()
                desktop.wait_until(
                    lambda: not self.maximized(results) and self.outer(results) == designed,
                    10, f"the window back at {designed}")
                self.assertEqual(session.geometry(results)[2:], RESULTS_CLIENT)
                image = desktop.wait_until(
                    lambda: (lambda i: i if self.list_size(results, i) == LIST[2:] else None)(
                        session.screenshot()), 10, "the list back at its designed size")
                image.save(f"{desktop.screenshot_dir()}/xfwm4-restored-{name.split()[0]}.png")

        # A drag at the frame's corner: xfwm4 resizes while the button is held, and the window
        # is back at its size once it is let go.
        x, y, width, height = self.outer(results)
        session.xdotool("mousemove", x + width - 2, y + height - 2, "mousedown", 1)
        session.xdotool("mousemove", x + width + 40, y + height + 30)
        session.xdotool("mousemove", x + width + 80, y + height + 60)
        desktop.wait_until(lambda: self.outer(results) != designed, 10, "xfwm4 to resize")
        session.xdotool("mouseup", 1)
        desktop.wait_until(lambda: self.outer(results) == designed, 10,
                           "the window back at its size after the drag")
        self.assertEqual(self.list_size(results, session.screenshot()), LIST[2:])

        # A click on the blocked main window leaves the keyboard with the results window.
        self.click_on_main(FREE_OF_RESULTS)
        session.key("Escape")
        session.wait_gone("^测试结果$")
        session.wait_active(self.main)
        session.key("Escape")
        self.assertEqual(self.program.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main()
