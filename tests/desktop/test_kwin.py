"""The program as a native Wayland client of KWin (KDE Plasma's compositor), driven with real
clicks and keys.

KWin decorates windows itself: the program leaves it the frame, so every window gets Breeze's,
and the main window offers no maximize there. The time-up message and the results window open
over the main window. A click on the main window while one of them is open hands the keyboard
straight back to it: Enter still closes the message, Esc still closes the results window, and the
main window does not stay active.
"""

import os
import unittest

import desktop
import kwin

# Places in the main window's client area, as it lays them out.
START = (407, 225)
RESULTS = (407, 275)
CLIENT_SIZE = (584, 311)
# Free of the message and of the results window wherever KWin puts them over the main window.
FREE_SPOTS = ((20, 60), (560, 300), (20, 300), (300, 60), (560, 60))

MAIN, MESSAGE, RESULTS_WINDOW = "Varnoq", "信息：", "测试结果"


def centre(rect):
    return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2


def inside(point, rect):
    return rect[0] <= point[0] < rect[0] + rect[2] and rect[1] <= point[1] < rect[1] + rect[3]


class KWinTest(desktop.SharedSession, unittest.TestCase):
    SESSION = {"size": (1280, 900), "window_manager": False, "dbus": True}

    @classmethod
    def start_in_session(cls):
        cls.kwin = kwin.KWin(cls.session)

    def windows_gone(self):
        return self.kwin.windows() == []

    def shot(self, name):
        return self.kwin.screenshot(
            save=os.path.join(desktop.screenshot_dir(), f"kwin-{name}.png"))

    def start(self):
        self.program = self.kwin.start_program()
        main = self.kwin.wait_window(MAIN)
        desktop.wait_until(lambda: self.kwin.window(MAIN)["active"], 10, "the main window active")
        return main

    def click_client(self, window, point):
        self.kwin.click(window["surface"][0] + point[0], window["surface"][1] + point[1])

    def test_breeze_frame(self):
        main = self.start()
        image = self.shot("main")
        frame, surface = main["frame"], main["surface"]
        # The client area keeps its size; KWin's frame holds it, with its title bar above it.
        self.assertEqual(tuple(surface[2:]), CLIENT_SIZE)
        self.assertTrue(inside(surface[:2], frame))
        self.assertGreaterEqual(surface[1] - frame[1], 20, "a title bar above the client area")
        self.assertFalse(main["noBorder"])
        self.assertFalse(main["maximizable"])
        self.assertTrue(main["minimizable"])
        # Breeze's bar: its caption in the middle, in dark ink on the bar's face; our own bar
        # would have drawn a border line along the frame's top edge.
        bar = [image.pixel(x, y) for y in range(frame[1] + 2, surface[1] - 2)
               for x in range(frame[0] + frame[2] // 2 - 40, frame[0] + frame[2] // 2 + 40)]
        self.assertLess(min(map(sum, bar)), 200, "the caption in the title bar")
        top = {image.pixel(x, frame[1]) for x in range(frame[0] + 40, frame[0] + frame[2] - 40)}
        self.assertNotIn((184, 184, 184), top)

        # A double click on the caption, which maximizes a window in KWin, leaves this one be.
        self.kwin.click(frame[0] + frame[2] // 3, frame[1] + (surface[1] - frame[1]) // 2,
                        count=2)
        self.assertEqual(self.kwin.window(MAIN)["frame"], frame)
        self.kwin.key("Escape")
        self.assertEqual(self.program.wait(timeout=15), 0)

    def test_modal_windows_keep_the_keyboard(self):
        main = self.start()
        self.click_client(main, START)
        message = self.kwin.wait_window(MESSAGE, 45)
        self.shot("time-up")
        self.assertOver(message, main)
        self.assertKeepsTheKeyboard(main, message, "time-up-clicked")
        self.kwin.key("Return")
        desktop.wait_until(lambda: self.kwin.window(MESSAGE) is None, 10, "the message to close")
        desktop.wait_until(lambda: self.kwin.window(MAIN)["active"], 10, "the main window active")

        self.click_client(main, RESULTS)
        results = self.kwin.wait_window(RESULTS_WINDOW)
        self.shot("results")
        self.assertOver(results, main)
        self.assertTrue(results["maximizable"])
        self.assertKeepsTheKeyboard(main, results, "results-clicked")
        self.kwin.key("Escape")
        desktop.wait_until(lambda: self.kwin.window(RESULTS_WINDOW) is None, 10,
                           "the results window to close")
        desktop.wait_until(lambda: self.kwin.window(MAIN)["active"], 10, "the main window active")
        self.kwin.key("Escape")
        self.assertEqual(self.program.wait(timeout=15), 0)

    def assertOver(self, owned, main):
        """The owned window is active, decorated by KWin, and stands centred over the main one."""
        owned = self.kwin.window(owned["caption"])
        self.assertTrue(owned["active"])
        self.assertFalse(self.kwin.window(MAIN)["active"])
        self.assertGreater(owned["surface"][1], owned["frame"][1], "KWin's title bar")
        (x, y), (main_x, main_y) = centre(owned["frame"]), centre(main["frame"])
        self.assertLessEqual(abs(x - main_x), 2)
        self.assertLessEqual(abs(y - main_y), 2)

    def assertKeepsTheKeyboard(self, main, owned, name):
        """A click on the main window where the owned one leaves it free. KWin 5, which Qt 6.4
        cannot tell that the owned window is modal, activates the main window, and the program
        hands the activation straight back to the owned one; a KWin that knows it is modal
        keeps it active itself."""
        frame = owned["frame"]
        spot = next(p for p in FREE_SPOTS
                    if not inside((main["surface"][0] + p[0], main["surface"][1] + p[1]),
                                  (frame[0] - 5, frame[1] - 5, frame[2] + 10, frame[3] + 10)))
        before = len(self.kwin.activations())
        self.click_client(main, spot)
        if not owned["modal"]:
            desktop.wait_until(
                lambda: self.kwin.activations()[before:][-1:] == [owned["caption"]], 10,
                f"{owned['caption']} active again")
        windows = {w["caption"]: w for w in self.kwin.windows()}
        self.assertTrue(windows[owned["caption"]]["active"])
        self.assertFalse(windows[MAIN]["active"])
        self.shot(name)


if __name__ == "__main__":
    unittest.main()
