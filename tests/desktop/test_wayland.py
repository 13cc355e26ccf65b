"""The program as a native Wayland client of Weston, driven with real clicks and keys.

Our windows draw their own title bar there (Qt's offers maximize on every window): the main window
offers minimize and close, the time-up message close only, with its whole caption, and nothing
maximizes or resizes the main window. An open drop-down list hangs below its control, and Esc
closes only the list, before and during a test. The message and the results window belong to the
main window: a click on it meanwhile changes nothing, and once they close, it is active and takes
keys again.
"""

import os
import time
import unittest

import desktop
import weston

# Places in the main window's client area, as it lays them out.
START = (407, 225)
RESULTS = (407, 275)
OPERATION_LIST = (109, 184, 70, 20)
# Between the operation list and the list below it: plain window face while the list is closed.
UNDER_THE_LIST = (109, 208, 70, 36)
TIME_BAR = (17, 115, 560, 10)
ANSWER = (447, 15, 130, 80)

# Our title bar: a one-pixel border in the palette's mid colour (Fusion's default palette here),
# the bar's bottom line 30 rows below the top one, the client area inside.
BORDER = (184, 184, 184)
SEPARATOR = 30
CLIENT = (1, 31)
MAIN_SIZE = (586, 343)  # 584 x 311 of client area
RESULTS_SIZE = (500, 600)


def client_point(frame, point):
    return frame[0] + CLIENT[0] + point[0], frame[1] + CLIENT[1] + point[1]


def bar_buttons(image, frame):
    """The buttons the bar shows at its right end, told apart by their glyphs: an X, a square,
    a line at the bottom."""
    left, top, width = frame[:3]
    found = []
    for slot in range(3):
        def dark(x, y):
            return sum(image.pixel(left + width - 28 - 28 * slot + x, top + 4 + y)) < 450
        if dark(12, 12) and dark(7, 7) and dark(16, 16) and not dark(12, 7):
            found.append("close")
        elif dark(12, 7) and dark(12, 16) and dark(7, 12) and not dark(12, 12):
            found.append("maximize")
        elif dark(12, 16) and not dark(12, 12) and not dark(12, 7):
            found.append("minimize")
        else:
            break
    return found[::-1]


def caption(image, frame, buttons):
    """The darkest pixel of the caption and the width its ink covers."""
    left, top, width = frame[:3]
    columns = range(left + 30, left + width - 28 * buttons - 6)
    ink = [x for x in columns
           if any(sum(image.pixel(x, y)) < 450 for y in range(top + 2, top + SEPARATOR - 1))]
    darkest = min((image.pixel(x, y) for x in columns for y in range(top + 2, top + SEPARATOR - 1)),
                  key=sum)
    return darkest, (ink[-1] - ink[0] + 1 if ink else 0)


def active(image, frame, buttons):
    """Whether the window's caption shows it active: in the text colour, not a lighter one."""
    return sum(caption(image, frame, buttons)[0]) < 60


def region(image, frame, rect):
    x, y = client_point(frame, rect[:2])
    return list(image.pixels(x, y, rect[2], rect[3]))


class WaylandTest(desktop.SharedSession, unittest.TestCase):
    SESSION = {"size": (1280, 900), "window_manager": False}

    @classmethod
    def start_in_session(cls):
        cls.weston = weston.Weston(cls.session)

    def windows_gone(self):
        # Not even one that Weston still fades out.
        return not self.frames()

    def shot(self, name=None):
        save = os.path.join(desktop.screenshot_dir(), f"wayland-{name}.png") if name else None
        return self.weston.screenshot(save=save)

    def frames(self, image=None):
        return weston.frames(image or self.shot(), BORDER, SEPARATOR)

    def wait_frame(self, size, what, timeout=15):
        return desktop.wait_until(
            lambda: next((f for f in self.frames() if tuple(f[2:]) == size), None),
            timeout, what)

    def start(self):
        self.program = self.weston.start_program()
        return self.wait_frame(MAIN_SIZE, "the main window")

    def open_list(self, frame):
        """Clicks the operation list open; returns the pixels that changed around it."""
        before = self.shot()
        x, y, width, height = OPERATION_LIST
        self.weston.click(*client_point(frame, (x + width // 2, y + height // 2)))
        left, top = client_point(frame, (x - 10, y - 10))

        def changed():
            image = self.shot()
            found = [(px, py) for py in range(top, top + 200) for px in range(left, left + 90)
                     if image.pixel(px, py) != before.pixel(px, py)]
            # The open list has drawn all its items.
            return found if found and max(py for _, py in found) >= top + 10 + 159 else None
        return desktop.wait_until(changed, 10, "the list to open")

    def list_open(self, frame):
        return len(set(region(self.shot(), frame, UNDER_THE_LIST))) > 1

    def close_list_with_esc(self, frame):
        self.weston.key("Escape")
        desktop.wait_until(lambda: not self.list_open(frame), 10, "the list to close")
        time.sleep(0.5)  # an Esc that also reached the window would have closed it by now
        self.assertIsNone(self.program.poll(), "Esc in the list ended the program")
        self.assertIn(frame, self.frames())

    def end_with_esc(self, frame):
        desktop.wait_until(lambda: active(self.shot(), frame, 2), 10, "the main window active")
        self.weston.key("Escape")
        self.assertEqual(self.program.wait(timeout=15), 0)

    def test_title_bar_and_list(self):
        frame = self.start()
        desktop.wait_until(lambda: active(self.shot(), frame, 2), 10, "the main window active")
        image = self.shot("main")
        self.assertEqual(bar_buttons(image, frame), ["minimize", "close"])
        # The answer box, made once the window is shown, stands where the bar has moved the
        # controls made before: its edge, darker than the face, starts at its top left corner.
        x, y = client_point(frame, ANSWER[:2])
        face = sum(image.pixel(x - 1, y + ANSWER[3] // 2))
        self.assertLess(sum(image.pixel(x, y + ANSWER[3] // 2)), face - 90)
        self.assertLess(sum(image.pixel(x + ANSWER[2] // 2, y)), face - 90)
        self.assertEqual(sum(image.pixel(x + ANSWER[2] // 2, y - 1)), face)

        # Neither a double click on the caption nor a drag at the frame changes the size.
        left, top, width, height = frame
        self.weston.click(left + width // 2, top + 15, count=2)
        self.weston.drag((left + width - 1, top + height - 1), (left + width + 80, top + height + 60))
        self.weston.drag((left, top + height // 2), (left - 60, top + height // 2))
        time.sleep(1)
        self.assertEqual(self.frames(), [frame])
        # The caption moves the window, as a title bar does.
        self.weston.drag((left + width // 3, top + 15), (left + width // 3 + 40, top + 45))
        moved = desktop.wait_until(lambda: [f for f in self.frames() if f != frame], 10,
                                   "the window to move")

        def settled():
            nonlocal moved
            time.sleep(0.2)
            now, moved = moved, self.frames()
            return now == moved and now
        frame = desktop.wait_until(settled, 10, "the window to stand still")[0]
        self.assertGreater(frame[0], left)
        self.assertGreater(frame[1], top)
        self.assertEqual(tuple(frame[2:]), MAIN_SIZE)

        # The open list hangs below its control: control and list together are 160 pixels tall.
        changed = self.open_list(frame)
        self.shot("list-open")
        x, y = client_point(frame, OPERATION_LIST[:2])
        self.assertEqual(max(py for _, py in changed) - y + 1, 160)
        self.assertEqual(max(px for px, _ in changed) - x + 1, OPERATION_LIST[2])
        self.close_list_with_esc(frame)
        self.end_with_esc(frame)

    def test_time_up_and_results(self):
        frame = self.start()
        self.weston.click(*client_point(frame, START))
        # Esc in a list during the test closes the list; the test goes on.
        self.open_list(frame)
        self.close_list_with_esc(frame)
        bar = region(self.shot(), frame, TIME_BAR)
        desktop.wait_until(lambda: region(self.shot(), frame, TIME_BAR) != bar, 5,
                           "the time bar to move on")

        box = desktop.wait_until(
            lambda: next((f for f in self.frames() if tuple(f[2:]) != MAIN_SIZE), None), 45,
            "the time-up message")
        image = self.shot("time-up")
        self.assertEqual(bar_buttons(image, box), ["close"])
        darkest, width = caption(image, box, 1)
        self.assertLess(sum(darkest), 60)
        # Two characters and a colon: 27 pixels in the default font; a fragment is far narrower.
        self.assertGreaterEqual(width, 25, "the whole caption")
        self.assertFalse(active(image, frame, 2))
        self.assertNothingHappensOnClick(frame, box)

        self.weston.key("Return")
        desktop.wait_until(lambda: box not in self.frames(), 10, "the message to close")
        desktop.wait_until(lambda: active(self.shot(), frame, 2), 10, "the main window active")
        # It takes keys: the list that had the focus opens with Space.
        self.weston.key("space")
        desktop.wait_until(lambda: self.list_open(frame), 10, "the list to open")
        self.close_list_with_esc(frame)

        self.weston.click(*client_point(frame, RESULTS))
        results = self.wait_frame(RESULTS_SIZE, "the results window")
        image = self.shot("results")
        self.assertEqual(bar_buttons(image, results), ["minimize", "maximize", "close"])
        self.assertNothingHappensOnClick(frame, results)
        self.weston.key("Escape")
        desktop.wait_until(lambda: results not in self.frames(), 10, "the results to close")
        self.end_with_esc(frame)

    def assertNothingHappensOnClick(self, main, owned):
        """A click on a part of the main window that the owned window leaves free changes
        nothing on the screen: the owned window stays above and keeps the keyboard, and the
        main window does not look active."""
        x0, y0, w0, h0 = owned
        spots = [client_point(main, p) for p in ((20, 60), (560, 300), (20, 300), (300, 60))]
        spot = next(p for p in spots
                    if not (x0 - 5 <= p[0] < x0 + w0 + 5 and y0 - 5 <= p[1] < y0 + h0 + 5))
        before = self.shot()
        self.weston.click(*spot)
        time.sleep(1)
        after = self.shot()
        self.assertEqual(before.rgb, after.rgb)
        self.assertFalse(active(after, main, 2))


if __name__ == "__main__":
    unittest.main()
