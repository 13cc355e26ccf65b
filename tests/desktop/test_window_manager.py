"""The program under a window manager, openbox on Xvfb, driven with real keys and clicks.

The main window comes up active with 重置 focused, so the very first Tab moves on; it can be
neither maximized nor resized; Esc in an open drop-down list closes only the list, before and
during a test. The time-up message and the results window belong to the main window: transient
for it, modal dialogs (which keeps them off taskbars), stacked above it; a click on the main
window meanwhile changes nothing, and once they close the main window is active and takes keys.
"""

import re
import time
import unittest

import desktop

# Places in the main window's client area, as it lays them out.
START = (407, 225)
RESULTS = (407, 275)
OPERATION_LIST = (109, 184, 70, 20)
LIST_HEIGHT = 140
# Parts of the main window that the message (centred on it) and the results window (centred on
# the screen) leave free: a blank spot of the settings, and the right end of 重置.
FREE_OF_MESSAGE = (20, 300)
FREE_OF_RESULTS = (557, 275)


class WindowManagerTest(unittest.TestCase):
    def setUp(self):
        self.session = desktop.Session().__enter__()
        self.addCleanup(self.session.close)
        self.program = self.session.start_program()
        self.main = self.session.wait_window("^Varnoq$")
        self.session.wait_active(self.main)

    def client(self, point):
        left, top = self.session.geometry(self.main)[:2]
        return left + point[0], top + point[1]

    def popups(self):
        """The program's mapped windows without a window manager frame: open lists."""
        tree = self.session.run(["xwininfo", "-root", "-children"])
        found = []
        for window, width, height, x, y in re.findall(
                r"^\s+(0x[0-9a-f]+) .*?\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s", tree, re.M):
            info = self.session.run(["xwininfo", "-id", window], check=False)
            if "IsViewable" in info and "Override Redirect State: yes" in info:
                found.append((int(x), int(y), int(width), int(height)))
        return found

    def list_below(self):
        x, y, width, height = OPERATION_LIST
        return (*self.client((x, y + height)), width, LIST_HEIGHT)

    def close_list_with_esc(self):
        self.session.key("Escape")
        desktop.wait_until(lambda: self.list_below() not in self.popups(), 10, "the list to close")
        time.sleep(0.5)  # an Esc that also reached the window would have closed it by now
        self.assertIsNone(self.program.poll(), "Esc in the list ended the program")
        self.assertTrue(self.session.find_windows("^Varnoq$"))

    def owned(self, window):
        """Checks that the window belongs to the main window, above it and modal."""
        self.assertIn(hex(self.main), self.session.xprop(window, "WM_TRANSIENT_FOR"))
        self.assertIn("_NET_WM_STATE_MODAL", self.session.xprop(window, "_NET_WM_STATE"))
        # A transient dialog, which taskbars leave out.
        self.assertRegex(self.session.xprop(window, "_NET_WM_WINDOW_TYPE"),
                         r"= _NET_WM_WINDOW_TYPE_DIALOG")
        stacking = [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", self.session.run(
            ["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]))]
        self.assertGreater(stacking.index(window), stacking.index(self.main))

    def click_changes_nothing(self, point, owner):
        """A click on the main window while `owner` is open: no pixel changes, `owner` keeps
        the focus and stays above."""
        self.session.xdotool("mousemove", *self.client(point))
        time.sleep(0.3)
        before = self.session.screenshot()
        self.session.xdotool("click", 1)
        time.sleep(1)
        self.assertEqual(before.rgb, self.session.screenshot().rgb)
        self.assertEqual(self.session.active_window(), owner)
        self.owned(owner)

    def outer(self, window):
        left, top, width, height = self.session.geometry(window)
        extents = self.session.xprop(window, "_NET_FRAME_EXTENTS")
        l, r, t, b = map(int, re.findall(r"\d+", extents.split("=")[1]))
        return left - l, top - t, width + l + r, height + t + b

    def test_start_up_focus_and_the_first_tab(self):
        # 重置 has the focus: the first Tab goes on to the operation list, which Space opens.
        self.session.key("Tab")
        self.session.key("space")
        desktop.wait_until(lambda: self.list_below() in self.popups(), 10, "the list to open")
        self.session.screenshot(save=f"{desktop.screenshot_dir()}/openbox-first-tab.png")
        self.close_list_with_esc()
        self.session.key("Escape")
        self.assertEqual(self.program.wait(timeout=10), 0)

    def test_the_main_window_neither_maximizes_nor_resizes(self):
        allowed = self.session.xprop(self.main, "_NET_WM_ALLOWED_ACTIONS")
        self.assertIn("_NET_WM_ACTION_MINIMIZE", allowed)
        self.assertNotIn("MAXIMIZE", allowed)
        self.assertNotIn("_NET_WM_ACTION_RESIZE", allowed)
        outer = self.outer(self.main)
        left, top, width, height = outer
        # A double click on the title bar, which maximizes in openbox, and a drag at a corner.
        self.session.xdotool("mousemove", left + width // 3, top + 5)
        self.session.xdotool("click", "--repeat", 2, "--delay", 80, 1)
        self.session.xdotool("mousemove", left + width - 1, top + height - 1, "mousedown", 1)
        self.session.xdotool("mousemove", left + width + 80, top + height + 60, "mouseup", 1)
        time.sleep(1)
        self.assertNotIn("MAXIMIZED", self.session.xprop(self.main, "_NET_WM_STATE"))
        self.assertEqual(self.outer(self.main), outer)

    def test_the_message_and_the_results_window_belong_to_the_main_window(self):
        self.session.click(self.main, *START)
        # Esc in a list during the test closes only the list.
        x, y, width, height = OPERATION_LIST
        self.session.click(self.main, x + width // 2, y + height // 2)
        desktop.wait_until(lambda: self.list_below() in self.popups(), 10, "the list to open")
        self.close_list_with_esc()

        box = self.session.wait_window("^信息：$", timeout=45)
        self.session.wait_active(box)
        self.owned(box)
        self.session.screenshot(save=f"{desktop.screenshot_dir()}/openbox-time-up.png")
        self.click_changes_nothing(FREE_OF_MESSAGE, box)
        self.session.key("Return")
        self.session.wait_gone("^信息：$")
        self.session.wait_active(self.main)
        # The main window takes keys again: the list that had the focus opens with Space.
        self.session.key("space")
        desktop.wait_until(lambda: self.list_below() in self.popups(), 10, "the list to open")
        self.close_list_with_esc()

        self.session.click(self.main, *RESULTS)
        results = self.session.wait_window("^测试结果$")
        self.session.wait_active(results)
        self.owned(results)
        self.assertEqual(self.outer(results), (262, 84, 500, 600))  # centred, at its size
        self.session.screenshot(save=f"{desktop.screenshot_dir()}/openbox-results.png")
        # The click on 重置 did not reset: the results can be opened again afterwards.
        self.click_changes_nothing(FREE_OF_RESULTS, results)
        self.session.key("Escape")
        self.session.wait_gone("^测试结果$")
        self.session.wait_active(self.main)
        self.session.click(self.main, *RESULTS)
        self.session.wait_active(self.session.wait_window("^测试结果$"))
        self.session.key("Escape")
        self.session.wait_gone("^测试结果$")
        self.session.wait_active(self.main)
        self.session.key("Escape")
        self.assertEqual(self.program.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main()
