"""Answers typed with fcitx5 and pinyin switched on count, in every mode of the input method.

The program runs under openbox on Xvfb with a real fcitx5 (pinyin, full-width mode) on a private
session bus. Each mode answers a question of a real test with real keys, as a person types it,
and reads the question, the answer box and the counts from outside through the accessibility
tree (AT-SPI).
"""

import os
import unittest

import desktop
import fcitx5

# Places in the main window's client area, as it lays them out.
START = (407, 225)
RESET = (522, 275)
ANSWER_BOX = (447, 15, 130, 80)

# A text caret that blinks between two screenshots changes fewer pixels than this; a composition
# or candidate shown in the box changes thousands.
CARET_PIXELS = 200

# (name, pinyin on, full-width mode on)
MODES = [
    ("pinyin, full width", True, True),
    ("pinyin, half width", True, False),
    ("English, full width kept on", False, True),
    ("English", False, False),
]


def right_answer(first, operator, second):
    a, b = int(first), int(second)
    return {"+": a + b, "-": a - b, "×": a * b, "÷": a // b}[operator]


class InputMethodTest(desktop.SharedSession, unittest.TestCase):
    SESSION = {"dbus": True}

    @classmethod
    def start_in_session(cls):
        cls.fcitx = fcitx5.Fcitx5(cls.session)
        cls.session.start_program(env={**fcitx5.ENV, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        cls.window = cls.session.wait_window("^Varnoq$")
        cls.session.wait_active(cls.window)
        cls.controls = Controls(cls.session)

    def box_pixels(self):
        left, top = self.session.geometry(self.window)[:2]
        x, y, width, height = ANSWER_BOX
        return list(self.session.screenshot().pixels(left + x, top + y, width, height))

    def test_answers_in_every_mode(self):
        for name, pinyin, full_width in MODES:
            with self.subTest(name):
                self.answer_in_mode(name, pinyin, full_width)

    def answer_in_mode(self, name, pinyin, full_width):
        session, controls = self.session, self.controls
        self.fcitx.set_full_width(full_width)
        session.click(self.window, *RESET)
        desktop.wait_until(lambda: not controls.question() and controls.counts() == (0, 0),
                           what="the last test reset")
        # The focus moving into the answer box hands fcitx5 the program's input context again.
        session.click(self.window, *START)
        desktop.wait_until(lambda: controls.focused(controls.box) and controls.question(),
                           what="a question with the focus in the answer box")
        self.fcitx.activate(pinyin)

        answer = str(right_answer(*controls.question()))
        session.type(answer)
        desktop.wait_until(lambda: controls.text(controls.box) == answer, timeout=5,
                           what=f"{answer!r} in the answer box, as typed")
        shot = "input-method-" + name.replace(", ", "-").replace(" ", "-")
        session.screenshot(self.window, save=os.path.join(desktop.screenshot_dir(), shot + ".png"))
        session.key("Return")
        desktop.wait_until(lambda: controls.counts() == (1, 0), timeout=5,
                           what="the answer counted right")

        session.type("-")
        desktop.wait_until(lambda: controls.text(controls.box) == "-", timeout=5,
                           what="'-' in the answer box")
        session.key("BackSpace")
        desktop.wait_until(lambda: controls.text(controls.box) == "", timeout=5,
                           what="an empty answer box")

        # Letters: no candidate window, nothing composed in the box, nothing taken.
        desktop.wait_until(lambda: not self.fcitx.visible_windows(), timeout=5,
                           what="fcitx5's indicator to go")
        before = self.box_pixels()
        session.type("ni")
        try:
            desktop.wait_until(lambda: self.fcitx.visible_windows() or sum(
                a != b for a, b in zip(before, self.box_pixels())) > CARET_PIXELS, timeout=1)
            shown = True
        except TimeoutError:
            shown = False
        session.screenshot(save=os.path.join(desktop.screenshot_dir(), f"{shot}-letters.png"))
        self.assertFalse(shown, "letters opened fcitx5's window or changed the answer box")
        # A digit typed after them arrives alone: the letters were handled, and dropped.
        session.type("7")
        desktop.wait_until(lambda: controls.text(controls.box) == "7", timeout=5,
                           what="only '7' in the answer box after 'ni7'")
        session.key("BackSpace")


class Controls:
    """The main window's controls, read from outside through AT-SPI."""

    def __init__(self, session):
        # The accessibility tree lives on the session's bus; pyatspi connects on first use.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = session.env["DBUS_SESSION_BUS_ADDRESS"]
        import pyatspi
        self.pyatspi = pyatspi
        self.window = desktop.wait_until(self._find_window, timeout=15,
                                         what="the program in the accessibility tree")
        by_description = {}
        for accessible in self._walk(self.window):
            if accessible.description:
                by_description.setdefault(accessible.description, accessible)
            if accessible.getRole() == pyatspi.ROLE_TEXT:
                self.box = accessible
        self.first, self.operator, self.second, self.right, self.wrong = (
            by_description[description]
            for description in ("第一个数", "运算符", "第二个数", "正确题数", "错误题数"))

    def _find_window(self):
        for application in self.pyatspi.Registry.getDesktop(0):
            for window in application or ():
                if window.name == "Varnoq":
                    return window
        return None

    def _walk(self, accessible):
        yield accessible
        for child in accessible:
            yield from self._walk(child)

    @staticmethod
    def name(accessible):
        accessible.clearCache()
        return accessible.name

    def text(self, accessible):
        return accessible.queryText().getText(0, -1)

    def focused(self, accessible):
        return accessible.getState().contains(self.pyatspi.STATE_FOCUSED)

    def question(self):
        parts = tuple(self.name(label) for label in (self.first, self.operator, self.second))
        return parts if all(parts) else None

    def counts(self):
        return tuple(int(self.name(label) or 0) for label in (self.right, self.wrong))


if __name__ == "__main__":
    unittest.main()
