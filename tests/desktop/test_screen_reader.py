"""A blind user takes a whole test with Orca, from the keyboard only, and hears what they need.

The test listens to what Orca says (its debug log) and reads the question the program shows
through AT-SPI, as Orca would.
"""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Session, screenshot_dir  # noqa: E402
from screen_reader import ScreenReader  # noqa: E402

OPERATOR_WORDS = {"+": "加", "-": "减", "×": "乘", "÷": "除以"}
# The longest a user may wait, after Enter, for the verdict and the next question to be said.
ANSWER_TO_SPEECH_SECONDS = 1.5


def time_of_day(moment):
    """Seconds since midnight, local time: how Orca stamps its log lines."""
    local = time.localtime(moment)
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + moment % 1


def percent(part, whole):
    """A rate as the results window rounds it: half away from zero, in whole percent."""
    return 0 if whole == 0 else int(100 * part / whole + 0.5 + 1e-9)


class BlindUserTakesATest(unittest.TestCase):

    def setUp(self):
        self.session = self.enterContext(Session(size=(1024, 768), dbus=True))
        self.reader = self.enterContext(ScreenReader(self.session))
        self.session.start_program()
        self.main = self.session.wait_window("^Varnoq$")
        self.reader.wait_for("重置 button", timeout=20)

    def question(self):
        shown = self.reader.accessible_texts(
            "varnoq", descriptions=["第一个数", "运算符", "第二个数"], window="Varnoq")
        return shown["第一个数"], shown["运算符"], shown["第二个数"]

    @staticmethod
    def spoken(question):
        first, operator, second = question
        return f"{first} {OPERATOR_WORDS[operator]} {second} 等于"

    @staticmethod
    def right_answer(question):
        first, operator, second = int(question[0]), question[1], int(question[2])
        return {"+": first + second, "-": first - second, "×": first * second,
                "÷": int(first / second)}[operator]

    def press(self, *keys):
        self.session.key(*keys)

    def answer(self, typed, submit=("Return",)):
        """Types an answer and submits it; returns the moment of the last key."""
        if typed:
            self.session.type(typed)
        self.press(*submit)
        return time.time()

    def expect_after_answer(self, verdict, submitted):
        """The verdict and the new question, together and soon after the answer."""
        said = self.reader.wait_for(lambda u: u.words.startswith(verdict + "。"),
                                    what=f"Orca to say {verdict!r} and the next question")
        question = self.question()
        self.assertEqual(said.words, f"{verdict}。{self.spoken(question)}")
        self.assertLess(said.seconds - time_of_day(submitted), ANSWER_TO_SPEECH_SECONDS,
                        f"{said} came late")
        return said, question

    def test_whole_test_by_keyboard(self):
        reader, press = self.reader, self.press

        # The drop-down lists: each value once, on the focus and when changed with the arrow keys.
        press("Tab")
        reader.expect("运算方式： combo box", "加法")
        press("Down")
        reader.expect("减法")
        press("Up")
        reader.expect("加法")
        # Chosen in the open list: Orca reads the items, the value is said once as it closes. As
        # the list opens, Orca 43 says "List with 6 items" and Orca 48 the item chosen: Orca's own.
        press("alt+Down")
        reader.wait_for(lambda u: u.told, what="Orca to say the list opened")
        reader.settle()
        press("Down")
        reader.expect("-")
        press("Return")
        reader.expect("运算方式： combo box", "减法")
        press("Up")
        reader.expect("加法")
        press("Tab")
        reader.expect("题目中最大数： combo box", "20")
        press("Tab")
        reader.expect("测试时长(秒)： combo box", "30")
        # Time each question: 5 seconds.
        # Orca 48 says the check box's caption "是" after its label, Orca 43 the label alone.
        press("Tab")
        reader.wait_for(lambda u: u.words.endswith("check box not checked"))
        said = reader.told(reader.mark() - 1)
        self.assertRegex(" ".join(said), "^启用单题计时： (是 )?check box not checked$")
        press("space")
        reader.expect("checked")
        press("Tab")
        reader.expect("单题时长(秒)： combo box", "5")
        press("Tab")
        reader.expect("开始 button")

        # From here to the time-up message, what Orca is told is checked as a whole at the end:
        # each question once, each verdict once, nothing else.
        test_start = reader.mark()
        told = []

        # The first question as soon as the test starts: the first test after launch.
        press("space")
        started = time.monotonic()
        question = self.question()
        told.append(reader.wait_for(self.spoken(question), what="the first question").words)
        answers = []  # (expression shown in the results, right)

        def record(question, typed, right):
            first, operator, second = question
            answers.append((f"{first}{operator}{second}={typed}", right))

        # Right, wrong and empty answers, each followed by the verdict and the next question.
        for kind in ("right", "wrong", "empty", "right"):
            typed = {"right": str(self.right_answer(question)),
                     "wrong": str(self.right_answer(question) + 1), "empty": ""}[kind]
            submitted = self.answer(typed)
            said, next_question = self.expect_after_answer(
                "对" if kind == "right" else "错", submitted)
            told.append(said.words)
            record(question, typed, kind == "right")
            question = next_question

        # With the 下一题(Enter) button: Shift+Tab twice from the answer box, then Space.
        typed = str(self.right_answer(question))
        self.session.type(typed)
        press("shift+Tab")
        told.append(reader.wait_for("重置 button").words)
        press("shift+Tab")
        told.append(reader.wait_for("下一题(Enter) button").words)
        press("space")
        said, next_question = self.expect_after_answer("对", time.time())
        told.append(said.words)
        record(question, typed, True)
        question = next_question

        # Fast: each answer typed as soon as the question can be read, while Orca still speaks.
        for _ in range(3):
            typed = str(self.right_answer(question))
            self.session.xdotool("type", "--delay", "20", typed)
            self.session.xdotool("key", "Return")
            said, next_question = self.expect_after_answer("对", time.time())
            told.append(said.words)
            record(question, typed, True)
            question = next_question

        self.session.screenshot(self.main, save=os.path.join(screenshot_dir(),
                                                             "screen-reader-test.png"))

        # The per-question limit runs out: the user hears why the question changed.
        said = reader.wait_for(lambda u: u.words.startswith("超时，错。"), timeout=8,
                               what="the time-out verdict")
        next_question = self.question()
        self.assertEqual(said.words, f"超时，错。{self.spoken(next_question)}")
        told.append(said.words)
        record(question, "", False)
        question = next_question

        # Until the test's time is up, each question runs out too; then the message box.
        spoken_question = r"\d+ [加减乘] \d+ 等于|\d+ 除以 \d+ 等于"
        while True:
            said = reader.wait_for(
                lambda u: u.told and (u.words.startswith("超时，错。") or u.words.startswith("alert")),
                timeout=max(1.0, 40 - (time.monotonic() - started)),
                what="the next time-out verdict or the time-up message")
            if said.words.startswith("alert"):
                break
            self.assertRegex(said.words, f"^超时，错。({spoken_question})$")
            told.append(said.words)
        reader.wait_for("确定 button")
        told += ["alert 信息：", "时间结束！", "确定 button"]
        # Ending the test hands the focus from the answer box on: no drop-down list is read over
        # the message, no question twice.
        # Orca 48 names the answer box as the focus enters it ("答案 text"), before what the box
        # says; Orca 43 drops that focus event for the next one.
        heard = [words for words in reader.told(test_start) if words != "答案 text"]
        self.assertEqual(" ".join(heard), " ".join(told),
                         f"Orca was told {heard} during the test, where {told} was expected")
        press("Return")

        # Back in the main window: find 测试结果 with Shift+Tab, as a user would, each time
        # listening to the end of what Orca says about the control reached.
        self.session.wait_active(self.main)
        reader.settle()
        controls = ("button", "combo box", "check box checked", "check box not checked")
        for _ in range(12):
            press("shift+Tab")
            first = reader.wait_for(lambda u: u.words.endswith(controls), what="the next control")
            said = [u.words for u in [first, *reader.settle()] if u.words.endswith(controls)]
            if said[-1] == "测试结果 button":
                break
        else:
            self.fail("no 测试结果 button reached with Shift+Tab")

        # The results window: its title, the statistics, then the focused row.
        opened = reader.mark()
        press("space")
        statistics = reader.wait_for(lambda u: u.words.startswith("共"), what="the statistics")
        answered = len(answers)
        right = sum(1 for _, ok in answers if ok)
        # Answers typed in the last moments before time-up count too: take the total as said,
        # and check the rest against it.
        match = re.fullmatch(r"共(\d+)题，对(\d+)题，错(\d+)题，正确率百分之(\d+)，错误率百分之(\d+)，"
                             r"用时(\d+)秒，每分钟(\d+)题，漏答(\d+)题", statistics.words)
        self.assertIsNotNone(match, statistics.words)
        said_answered, said_right, said_wrong, right_rate, wrong_rate, seconds, per_minute, \
            missed = map(int, match.groups())
        self.assertGreaterEqual(said_answered, answered)
        self.assertEqual(said_right, right)
        self.assertEqual(said_right + said_wrong, said_answered)
        self.assertEqual(right_rate, percent(said_right, said_answered))
        self.assertEqual(wrong_rate, percent(said_wrong, said_answered))
        self.assertEqual(seconds, 30)
        self.assertEqual(per_minute, said_answered * 2)
        self.assertGreaterEqual(missed, 1)
        # All of it once, in this order.
        reader.expect("测试结果", statistics.words, f"table with {said_answered} rows 3 columns",
                      *self.row(1, *answers[0]), mark=opened)

        self.session.screenshot(self.session.wait_window("^测试结果$"), save=os.path.join(
            screenshot_dir(), "screen-reader-results.png"))
        for number in (2, 3):
            press("Down")
            reader.expect(*self.row(number, *answers[number - 1]))
        press("Up")
        reader.expect(*self.row(2, *answers[1]))
        press("Escape")
        self.session.wait_gone("^测试结果$")

    @staticmethod
    def row(number, expression, right):
        """What Orca says of a row of the results: its number, the expression, 错 if wrong."""
        return [str(number), expression] + ([] if right else ["错"])

if __name__ == "__main__":
    unittest.main()
