"""Windows that would not fit the screen get the largest size that fits, centred on it.

At a display scale of 2 on a 1920 x 1080 screen the results window (1000 x 1200 device pixels at
its designed size) ran about 120 pixels past the bottom; now it is exactly as high as the screen,
keeps its designed width, stands centred, and its list follows its size rule (30 narrower and
140 lower than the window, in the window's own pixels). On a screen too small even for the main
window, the main window fills it. Under openbox on Xvfb, with real clicks and keys.
"""

import re
import unittest

import desktop

SCALE = 2
# Places in the main window's client area, in its own (unscaled) pixels.
START = (407, 225)
RESULTS = (407, 275)
LIST = (15, 100)
LIST_MARGINS = (30, 140)
# Where Qt's rounding of the frame at scale 2 may put an edge.
ROUNDING = 3


def outer(session, window):
    left, top, width, height = session.geometry(window)
    extents = session.xprop(window, "_NET_FRAME_EXTENTS")
    l, r, t, b = map(int, re.findall(r"\d+", extents.split("=")[1]))
    return left - l, top - t, width + l + r, height + t + b


class SmallScreensTest(unittest.TestCase):
    def start(self, size):
        session = desktop.Session(size=size).__enter__()
        self.addCleanup(session.close)
        program = session.start_program(env={"QT_SCALE_FACTOR": str(SCALE)})
        main = session.wait_window("^Varnoq$")
        session.wait_active(main)
        return session, program, main

    def assertNear(self, actual, expected, what):
        self.assertLessEqual(abs(actual - expected), ROUNDING, f"{what}: {actual} != {expected}")

    def test_results_window_at_scale_2(self):
        session, program, main = self.start((1920, 1080))
        # The main window fits and keeps its designed size.
        self.assertEqual(session.geometry(main)[2:], (584 * SCALE, 311 * SCALE))

        session.click(main, *(SCALE * c for c in START))
        session.wait_active(session.wait_window("^信息：$", timeout=45))
        session.key("Return")
        session.wait_active(main)
        session.click(main, *(SCALE * c for c in RESULTS))
        results = session.wait_window("^测试结果$")
        session.wait_active(results)
        image = session.screenshot(save=f"{desktop.screenshot_dir()}/scale2-results.png")

        left, top, width, height = outer(session, results)
        self.assertGreaterEqual(top, 0)
        self.assertLessEqual(top + height, 1080, "not past the bottom")
        self.assertNear(height, 1080, "as high as the screen")
        self.assertNear(width, 500 * SCALE, "the designed width")
        self.assertNear(left, (1920 - width) // 2, "centred")

        # The list: from the face of the window below and to the right of it, the first pixel
        # that is not face is its edge.
        x, y, client_width, client_height = session.geometry(results)
        face = image.pixel(x + 4, y + client_height - 4)
        column = x + SCALE * (LIST[0] + 100)
        bottom = next(row for row in range(y + client_height - 1, y, -1)
                      if image.pixel(column, row) != face)
        row = y + SCALE * (LIST[1] + 100)
        right = next(col for col in range(x + client_width - 1, x, -1)
                     if image.pixel(col, row) != face)
        self.assertNear(bottom + 1 - (y + SCALE * LIST[1]), height - SCALE * LIST_MARGINS[1],
                        "list height")
        self.assertNear(right + 1 - (x + SCALE * LIST[0]), width - SCALE * LIST_MARGINS[0],
                        "list width")

        session.key("Escape")
        session.wait_gone("^测试结果$")
        session.wait_active(main)
        session.key("Escape")
        self.assertEqual(program.wait(timeout=10), 0)

    def test_main_window_on_a_small_screen(self):
        # 512 x 300 of the program's pixels: too small for the main window both ways.
        session, program, main = self.start((1024, 600))
        session.screenshot(save=f"{desktop.screenshot_dir()}/scale2-small-screen.png")
        left, top, width, height = desktop.wait_until(
            lambda: (lambda o: o if o[3] >= 600 - ROUNDING else None)(outer(session, main)), 10,
            "the main window to take the screen's height")
        self.assertGreaterEqual(left, 0)
        self.assertGreaterEqual(top, 0)
        self.assertLessEqual(left + width, 1024)
        self.assertLessEqual(top + height, 600)
        self.assertGreaterEqual(width, 1024 - ROUNDING)
        session.key("Escape")
        self.assertEqual(program.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main()
