"""Both windows read in the desktop's palette: light, GNOME's Adwaita-dark, and high contrast.

The program runs under openbox on Xvfb in each palette at once, is driven with real keys and
clicks through a test to its results, and every text and edge is measured on the rendered pixels.
"""

import collections
import os
import time
import unittest

import desktop

HERE = os.path.dirname(os.path.abspath(__file__))

TEXT_CONTRAST = 4.5
EDGE_CONTRAST = 3.0


def qt6ct(scheme):
    """A desktop whose Qt programs take their palette from qt6ct, with Fusion and Qt's own default
    font, so that only the colours differ."""
    scheme_path = os.path.join(HERE, "palettes", scheme) + ".conf"
    return lambda session: desktop.qt6ct_desktop(
        session, 9, f"custom_palette=true\ncolor_scheme_path={scheme_path}\n")


def gtk_dark(session):
    # Qt's own default font rather than GTK's 10 pt, so that only the colours differ.
    return {**desktop.gtk_desktop(session, "Sans Serif 9"), "GTK_THEME": "Adwaita:dark"}


PALETTES = {
    "default": lambda session: {},
    # What a GNOME user with the dark style gets through Debian's qt6-gtk-platformtheme.
    "Adwaita-dark": gtk_dark,
    "HighContrast": qt6ct("HighContrast"),
    "HighContrastInverse": qt6ct("HighContrastInverse"),
}

# Places in the client areas, as the windows lay them out: (left, top, width, height).
MAIN_TEXTS = {
    "first number": (20, 15, 120, 80),
    "operator": (167, 35, 40, 40),
    "second number": (234, 15, 120, 80),
    "equals sign": (381, 35, 40, 40),
    "answer": (449, 17, 126, 76),
    "settings title": (22, 140, 40, 14),
    "operation caption": (22, 184, 80, 20),
    "largest number caption": (22, 248, 80, 20),
    "test length caption": (197, 184, 80, 20),
    "question limit caption": (197, 216, 80, 20),
    "question limit switch caption": (299, 216, 30, 20),
    "question limit length caption": (197, 248, 80, 20),
    "operation": (111, 186, 46, 16),
    "largest number": (111, 250, 46, 16),
    "test length": (284, 186, 26, 16),
    "answered caption": (355, 152, 40, 20),
    "answered": (402, 152, 30, 20),
    "correct caption": (440, 152, 25, 20),
    "wrong caption": (509, 152, 25, 20),
    "wrong": (541, 152, 30, 20),
    "next question": (479, 212, 86, 26),
    "reset": (479, 262, 86, 26),
}
MAIN_EDGES = {
    # (outline pixels to look at, as a rectangle whose border is the outline), nudged off corners
    "check box square": "check box",
    "operation list": (109, 184, 70, 20),
    "largest number list": (109, 248, 70, 20),
    "test length list": (282, 184, 48, 20),
}
RESULTS_TEXTS = {
    "answered caption": (40, 16, 64, 24), "answered": (104, 16, 35, 24),
    "correct caption": (40, 40, 64, 24), "correct": (104, 40, 35, 24),
    "wrong caption": (40, 64, 64, 24), "wrong": (104, 64, 35, 24),
    "correct rate caption": (155, 40, 53, 24), "correct rate": (208, 40, 35, 24),
    "wrong rate caption": (155, 64, 53, 24), "wrong rate": (208, 64, 35, 24),
    "length caption": (265, 16, 87, 24), "length": (352, 16, 35, 24),
    "per minute caption": (265, 40, 87, 24), "per minute": (352, 40, 35, 24),
    "missed caption": (265, 64, 87, 24), "missed": (352, 64, 35, 24),
}


def most_common(pixels):
    return collections.Counter(pixels).most_common(1)[0][0]


def text_contrast(image, rect):
    """The contrast of the strongest ink in a rectangle against its commonest colour."""
    pixels = list(image.pixels(*rect))
    background = most_common(pixels)
    ink = max(set(pixels), key=lambda colour: desktop.contrast(colour, background))
    return desktop.contrast(ink, background)


def outline_contrast(image, rect, window):
    """The contrast of a rectangle's outline against the window: the commonest colour of each
    side, corners left out, and the weakest side counts."""
    left, top, width, height = rect
    sides = [
        [image.pixel(x, top) for x in range(left + 3, left + width - 3)],
        [image.pixel(x, top + height - 1) for x in range(left + 3, left + width - 3)],
        [image.pixel(left, y) for y in range(top + 3, top + height - 3)],
        [image.pixel(left + width - 1, y) for y in range(top + 3, top + height - 3)],
    ]
    return min(desktop.contrast(most_common(side), window) for side in sides)


def check_box_square(image, window):
    """Where the check box's square is: the outermost pixels that differ from the window along
    the middle row and column of the place the indicator takes, before its caption."""
    left, top, size = 282, 216, 17
    def extent(points):
        differing = [i for i, point in enumerate(points) if image.pixel(*point) != window]
        return (differing[0], differing[-1]) if differing else (0, size - 1)
    x0, x1 = extent([(left + i, top + 10) for i in range(size)])
    y0, y1 = extent([(left + (x0 + x1) // 2, top + i) for i in range(20)])
    return (left + x0, top + y0, x1 - x0 + 1, y1 - y0 + 1)


def sunken_edge_contrast(image, rect, window):
    """A sunken edge is its two dark lines at the top and the left; it stands out when the
    stronger of them does along both sides (the light lines opposite are meant to fade)."""
    left, top, width, height = rect
    def line(inset):
        top_side = [image.pixel(x, top + inset) for x in range(left + 3, left + width - 3)]
        left_side = [image.pixel(left + inset, y) for y in range(top + 3, top + height - 3)]
        return min(desktop.contrast(most_common(side), window) for side in (top_side, left_side))
    return max(line(0), line(1))


class Program:
    """The program in one palette, on a desktop of its own."""

    def __init__(self, name):
        self.name = name
        self.session = desktop.Session(dbus=True).__enter__()
        self.session.start_program(env=PALETTES[name](self.session))
        self.main = self.session.wait_window("^Varnoq$")
        self.session.wait_active(self.main)

    def start_test(self):
        """Clicks 开始 and waits for the first question to show."""
        self.session.click(self.main, 407, 225)
        desktop.wait_until(
            lambda: len(set(self.session.screenshot(self.main).pixels(20, 15, 120, 80))) > 1,
            what=f"the first question in the {self.name} palette")

    def shot(self, window, scene):
        path = os.path.join(desktop.screenshot_dir(), f"palette-{self.name}-{scene}.png")
        return self.session.screenshot(window, save=path)


class PaletteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.programs = {}
        try:
            for name in PALETTES:
                cls.programs[name] = Program(name)
            cls.mid_test, cls.time_up, cls.results = {}, {}, {}
            # The four run side by side, so that their 30 s tests end together.
            for program in cls.programs.values():
                program.start_test()
            for program in cls.programs.values():
                s = program.session
                for answer in ("1", "2"):  # two rows in the report, wrong ones most likely
                    s.type(answer)
                    s.key("Return")
                s.type("12")
            time.sleep(0.5)
            for name, program in cls.programs.items():
                cls.mid_test[name] = program.shot(program.main, "test")
            for name, program in cls.programs.items():
                s = program.session
                box = s.wait_window("^信息：$", timeout=45)
                time.sleep(0.3)
                cls.time_up[name] = program.shot(box, "time-up")
                s.key("Return")
                s.wait_gone("^信息：$")
                s.click(program.main, 407, 275)  # 测试结果
                results = s.wait_window("^测试结果$")
                time.sleep(0.5)
                cls.results[name] = program.shot(results, "results")
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for program in cls.programs.values():
            program.session.close()

    def test_main_window_texts(self):
        for name, image in self.mid_test.items():
            for text, rect in MAIN_TEXTS.items():
                with self.subTest(palette=name, text=text):
                    self.assertGreaterEqual(text_contrast(image, rect), TEXT_CONTRAST)

    def test_main_window_edges(self):
        for name, image in self.mid_test.items():
            window = image.pixel(5, 300)
            for edge, rect in MAIN_EDGES.items():
                if rect == "check box":
                    rect = check_box_square(image, window)
                with self.subTest(palette=name, edge=edge, rect=rect):
                    self.assertGreaterEqual(outline_contrast(image, rect, window), EDGE_CONTRAST)
            with self.subTest(palette=name, edge="answer box"):
                self.assertGreaterEqual(sunken_edge_contrast(image, (447, 15, 130, 80), window),
                                        EDGE_CONTRAST)

    def test_lists_are_filled_like_the_answer_box(self):
        # Not a glaring white box on a dark desktop: a field is a field (the style may shade it).
        for name, image in self.mid_test.items():
            field = most_common(image.pixels(452, 20, 120, 70))
            for edge, rect in MAIN_EDGES.items():
                if rect == "check box":
                    continue
                left, top, width, height = rect
                fill = most_common(image.pixels(left + 3, top + 3, 10, height - 6))
                with self.subTest(palette=name, list=edge, fill=fill, field=field):
                    self.assertLess(desktop.contrast(fill, field), 1.5)

    def test_results_window_texts(self):
        for name, image in self.results.items():
            for text, rect in RESULTS_TEXTS.items():
                with self.subTest(palette=name, text=text):
                    self.assertGreaterEqual(text_contrast(image, rect), TEXT_CONTRAST)
            # The header and the two rows of the list: "1", "1+2=1", "错" and the like.
            for band, top in (("header", 104), ("first row", 122), ("second row", 140)):
                with self.subTest(palette=name, text=f"list {band}"):
                    self.assertGreaterEqual(text_contrast(image, (18, top, 464, 14)),
                                            TEXT_CONTRAST)

    def test_time_up_message(self):
        for name, image in self.time_up.items():
            with self.subTest(palette=name):
                self.assertGreaterEqual(
                    text_contrast(image, (0, 0, image.width, image.height // 2)),
                    TEXT_CONTRAST)


if __name__ == "__main__":
    unittest.main()
