"""Every text whole at the desktop's font, and larger with it: Qt's default font, GNOME's 11 pt
through qt6-gtk-platformtheme, and qt6ct at 8, 12, 14 and 16 pt. And the progress bars' edges whole
at fractional display scales.

Each desktop runs the program under openbox on Xvfb; it is driven with real keys and clicks
through a test to its results, and the texts are measured on the rendered pixels: no text touches
the edge of the control that draws it (where it would be cut), every open list shows all its
items, the frames of the group boxes are unbroken, and text grows with the font. The answer box's
context menu is read through the accessibility bus.
"""

import collections
import json
import math
import os
import select
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from screen_reader import SYSTEM_PYTHON, AccessibilityBus  # noqa: E402

# The dialog font the layout is drawn at, in points; larger fonts scale every place and size.
DESIGN_POINTS = 9
# Ink: what stands out from the background of its control, anti-aliased edges included.
INK_CONTRAST = 1.25


def qt6ct(points):
    return lambda session: desktop.qt6ct_desktop(session, points)


def gnome(session):
    return desktop.gtk_desktop(session, "Cantarell 11")


# name: (points, configure); in the order of growing font.
DESKTOPS = collections.OrderedDict([
    ("qt6ct-8", (8, qt6ct(8))),
    ("default", (DESIGN_POINTS, lambda session: {})),
    ("gnome-11", (11, gnome)),
    ("qt6ct-12", (12, qt6ct(12))),
    ("qt6ct-14", (14, qt6ct(14))),
    ("qt6ct-16", (16, qt6ct(16))),
])

# Design places in the client areas, (left, top, width, height), of what is seen of each label,
# and the side where its text stands against the edge: Left, Right or Centred.
MAIN_LABELS = {
    "operation caption": ((22, 184, 80, 20), "L"),
    "largest number caption": ((22, 248, 80, 20), "L"),
    "test length caption": ((197, 184, 80, 20), "L"),
    "question limit caption": ((197, 216, 80, 20), "L"),
    "question limit length caption": ((197, 248, 80, 20), "L"),
    "answered caption": ((355, 152, 40, 20), "R"),
    "answered": ((402, 152, 30, 20), "L"),
    "correct caption": ((440, 152, 25, 20), "R"),
    "wrong caption": ((509, 152, 25, 20), "R"),
    "wrong": ((541, 152, 30, 20), "L"),
    "first number": ((20, 15, 120, 80), "C"),
    "second number": ((234, 15, 120, 80), "C"),
}
# The captions of the second and third columns run under the values that follow them.
RESULTS_LABELS = {
    "answered caption": ((40, 16, 64, 24), "L"), "answered": ((104, 16, 35, 24), "L"),
    "correct caption": ((40, 40, 64, 24), "L"), "correct": ((104, 40, 35, 24), "L"),
    "wrong caption": ((40, 64, 64, 24), "L"), "wrong": ((104, 64, 35, 24), "L"),
    "correct rate caption": ((155, 40, 53, 24), "L"), "correct rate": ((208, 40, 35, 24), "L"),
    "wrong rate caption": ((155, 64, 53, 24), "L"), "wrong rate": ((208, 64, 35, 24), "L"),
    "length caption": ((265, 16, 87, 24), "L"), "length": ((352, 16, 35, 24), "L"),
    "per minute caption": ((265, 40, 87, 24), "L"), "per minute": ((352, 40, 35, 24), "L"),
    "missed caption": ((265, 64, 87, 24), "L"), "missed": ((352, 64, 35, 24), "L"),
}
# Drop-down lists: design place, items, and the index chosen at start.
LISTS = {
    "operation": ((109, 184, 70, 20), ["+", "-", "×", "÷", "+、-", "×、÷"], 0),
    "largest number": ((109, 248, 70, 20), ["10", "20", "50", "100", "200", "1000"], 1),
    "test length": ((282, 184, 48, 20), ["30", "60", "120", "180", "300", "600"], 0),
}
DROPPED_HEIGHT = 160
START, RESULTS_BUTTON, ANSWER = (362, 210, 90, 30), (362, 260, 90, 30), (447, 15, 130, 80)
EQUALS_SIGN = (381, 35, 40, 40)
# Untitled group boxes: design place and the row of their frame's top, half a design line down.
MAIN_COUNTS_BOX = (352, 140, 225, 40)
RESULTS_BOX = (15, 8, 464, 85)
UNTITLED_FRAME_TOP = 7
ANSWERS = 100  # three-digit counts and a rate of 100 % (or 99 %), the widest values


# Qt keeps popup menus out of the application's windows on the accessibility bus, so the menu is
# read as a screen reader meets it: from the item that takes the focus, up to its menu.
MENU_LISTENER = """
import json, pyatspi
def focused(event):
    item = event.source
    if item is None or item.getRoleName() != "menu item" or not event.detail1:
        return
    print(json.dumps([child.name for child in item.parent if child is not None]), flush=True)
    pyatspi.Registry.stop()
pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused",
                                       "object:state-changed:selected")
print("listening", flush=True)
pyatspi.Registry.start()
"""


def read_line(process, timeout, what):
    ready, _, _ = select.select([process.stdout], [], [], timeout)
    if not ready:
        raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
    return process.stdout.readline().decode()


class Scale:
    """Design units to pixels, as the program converts them: edges rounded half away from 0."""

    def __init__(self, points):
        self.factor = max(1.0, points / DESIGN_POINTS)

    def __call__(self, value):
        """A length."""
        return int(math.floor(value * self.factor + 0.5))

    def at(self, value):
        """The pixel a coordinate falls in."""
        return int(math.floor(value * self.factor + 1e-7))

    def rect(self, design):
        """Outwards, to every pixel the design area touches."""
        left, top, width, height = design
        x0, y0 = self.at(left), self.at(top)
        x1 = int(math.ceil((left + width) * self.factor - 1e-7))
        y1 = int(math.ceil((top + height) * self.factor - 1e-7))
        return (x0, y0, x1 - x0, y1 - y0)

    def centre(self, design):
        left, top, width, height = self.rect(design)
        return left + width // 2, top + height // 2


def most_common(pixels):
    return collections.Counter(pixels).most_common(1)[0][0]


def ink_extent(image, rect, background=None):
    """The columns and rows of a rectangle that hold ink, as (x0, x1, y0, y1) relative to it, or
    None; the background is the rectangle's commonest colour unless given."""
    left, top, width, height = rect
    background = background or most_common(image.pixels(*rect))
    columns, rows = set(), set()
    for y in range(height):
        for x in range(width):
            if desktop.contrast(image.pixel(left + x, top + y), background) >= INK_CONTRAST:
                columns.add(x)
                rows.add(y)
    if not columns:
        return None
    return min(columns), max(columns), min(rows), max(rows)


def ink_runs(flags, gap=1):
    """Runs of true values in a sequence, as (first, last); runs separated by at most `gap`
    false values are one."""
    runs = []
    for index, flag in enumerate(flags):
        if not flag:
            continue
        if runs and index - runs[-1][1] <= gap + 1:
            runs[-1][1] = index
        else:
            runs.append([index, index])
    return [tuple(run) for run in runs]


def crop(image, rect):
    left, top, width, height = rect
    rgb = bytearray()
    for y in range(top, top + height):
        start = 3 * (y * image.width + left)
        rgb += image.rgb[start:start + 3 * width]
    return desktop.Image(width, height, bytes(rgb))


class Program:
    """The program on a desktop of its own, at one font."""

    def __init__(self, name):
        self.name = name
        points, configure = DESKTOPS[name]
        self.scale = Scale(points)
        self.session = desktop.Session(size=(1920, 1200), dbus=True).__enter__()
        try:
            self.bus = AccessibilityBus(self.session).__enter__()
            env = {**configure(self.session), "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
            self.session.start_program(env=env)
            self.main = self.session.wait_window("^Varnoq$", timeout=30)
            self.session.wait_active(self.main, timeout=20)
        except BaseException:
            self.close()
            raise

    def close(self):
        if getattr(self, "bus", None):
            self.bus.close()
        self.session.close()

    def path(self, scene):
        return os.path.join(desktop.screenshot_dir(), f"fonts-{self.name}-{scene}.png")

    def click(self, design, button=1):
        x, y = self.scale.centre(design)
        self.session.xdotool("mousemove", "--window", self.main, x, y, "click", button)

    def stable_shot(self, scene, window=None):
        """A screenshot once two in a row agree: nothing is still being drawn."""
        previous = None
        def settled():
            nonlocal previous
            image = self.session.screenshot(window or self.main)
            same = previous is not None and image.rgb == previous.rgb
            previous = image
            return image if same else None
        image = desktop.wait_until(settled, timeout=20, interval=0.2,
                                   what=f"{scene} to stand still in {self.name}")
        image.save(self.path(scene))
        return image

    def counted_shot(self):
        """The window mid-test, once the counts have stopped changing: every key is handled."""
        counts = self.scale.rect(MAIN_COUNTS_BOX)
        previous = None
        def settled():
            nonlocal previous
            image = self.session.screenshot(self.main)
            seen = list(image.pixels(*counts))
            same = seen == previous
            previous = seen
            return image if same else None
        image = desktop.wait_until(settled, timeout=20, interval=0.3,
                                   what=f"the counts to stand still in {self.name}")
        image.save(self.path("test"))
        return image

    def read_context_menu(self):
        """The answer box's context menu, as its items are named on the accessibility bus."""
        listener = self.session.start([SYSTEM_PYTHON, "-c", MENU_LISTENER],
                                      stdout=subprocess.PIPE)
        read_line(listener, 30, "the accessibility listener")
        self.session.type("12")  # something to copy, so that the menu's items are on
        self.click(ANSWER, button=3)
        time.sleep(0.5)
        self.session.key("Down")
        menu = json.loads(read_line(listener, 30, "a context menu item to take the focus"))
        self.session.screenshot(save=self.path("context-menu"))
        self.session.key("Escape")
        return menu

    def open_list(self, name):
        """Opens a drop-down list; returns the screen with it, and the list's place on the screen
        as the design has it."""
        design, _, _ = LISTS[name]
        left, top, _, _ = self.session.geometry(self.main)
        before = self.session.screenshot()
        self.click(design)
        x, y, width, _ = self.scale.rect(design)
        # Control and list together are DROPPED_HEIGHT tall; the list hangs below the control.
        below = (left + x, top + y + self.scale(design[3]) + 1, width,
                 self.scale(DROPPED_HEIGHT) - self.scale(design[3]) - 1)
        def opened():
            screen = self.session.screenshot()
            region = list(screen.pixels(*below))
            return screen if region != list(before.pixels(*below)) else None
        desktop.wait_until(opened, timeout=20, what=f"the {name} list to open in {self.name}")
        time.sleep(0.3)
        screen = self.session.screenshot()
        crop(screen, below).save(self.path(f"list-{name.replace(' ', '-')}"))
        return screen, below

    def close_list(self, choose_last):
        self.session.key("End" if choose_last else "Home", "Return")


def item_rows(screen, area):
    """The text rows of an open list: runs of rows with ink, inside its frame (3 pixels each
    side), measured against each row's own commonest colour (the chosen item is highlighted)."""
    left, top, width, height = area
    flags = []
    for y in range(top, top + height - 2):
        row = [screen.pixel(x, y) for x in range(left + 3, left + width - 3)]
        background = most_common(row)
        flags.append(any(desktop.contrast(p, background) >= 2.0 for p in row))
    # "÷" is three marks over each other.
    return ink_runs(flags, gap=3)


def value_width(image, rect):
    """The width of the first run of ink columns in a drop-down's field: its value's text."""
    left, top, width, height = rect
    inside = (left + 2, top + 3, width - 4, height - 6)
    background = most_common(image.pixels(*inside))
    columns = [any(desktop.contrast(image.pixel(inside[0] + x, y), background) >= INK_CONTRAST
                   for y in range(inside[1], inside[1] + inside[3]))
               for x in range(inside[2])]
    runs = ink_runs(columns, gap=3)
    return runs[0][1] - runs[0][0] + 1 if runs else 0


class FontTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.programs = collections.OrderedDict()
        cls.start, cls.lists, cls.values, cls.menu = {}, {}, {}, None
        cls.mid_test, cls.time_up, cls.results = {}, {}, {}
        try:
            for name in DESKTOPS:
                cls.programs[name] = Program(name)
            for name, program in cls.programs.items():
                cls.start[name] = program.stable_shot("start")
                cls.lists[name], cls.values[name] = {}, {}
                for list_name, (design, items, chosen) in LISTS.items():
                    screen, area = program.open_list(list_name)
                    cls.lists[name][list_name] = (screen, area)
                    # The widest value shown in the closed control, then the first one again.
                    program.close_list(choose_last=True)
                    time.sleep(0.4)
                    cls.values[name][list_name] = program.stable_shot(
                        f"value-{list_name.replace(' ', '-')}")
                    program.open_list(list_name)
                    program.session.key(*["Home"] + ["Down"] * chosen + ["Return"])
            # The five tests run side by side, each from its own Start.
            for name, program in cls.programs.items():
                program.click(START)
                desktop.wait_until(
                    lambda: ink_extent(program.session.screenshot(program.main),
                                       program.scale.rect(MAIN_LABELS["first number"][0])),
                    timeout=20, what=f"the first question in {name}")
                # Every answer wrong, or nearly: three-digit counts and a rate of 100 %.
                program.session.xdotool("key", "--delay", "15", *["1", "Return"] * ANSWERS)
                cls.mid_test[name] = program.counted_shot()
                if name == "default":
                    cls.menu = program.read_context_menu()
            for name, program in cls.programs.items():
                s = program.session
                box = s.wait_window("^信息：$", timeout=60)
                cls.time_up[name] = program.stable_shot("time-up", box)
                s.key("Return")
                s.wait_gone("^信息：$")
                program.click(RESULTS_BUTTON)
                results = s.wait_window("^测试结果$", timeout=20)
                cls.results[name] = program.stable_shot("results", results)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for program in cls.programs.values():
            program.close()

    def assertWhole(self, image, rect, what, side="C"):
        """No ink on the outermost rows of the control, nor on the columns where text that does
        not fit is cut (a left-aligned text may start at the left edge): nothing runs into an
        edge."""
        extent = ink_extent(image, rect)
        self.assertIsNotNone(extent, f"{what}: no text at {rect}")
        x0, x1, y0, y1 = extent
        width, height = rect[2], rect[3]
        whole = y0 > 0 and y1 < height - 1
        if side in "LC":
            whole = whole and x1 < width - 1
        if side in "RC":
            whole = whole and x0 > 0
        self.assertTrue(whole, f"{what}: text at columns {x0}..{x1}, rows {y0}..{y1} of {rect}")

    def test_main_window_texts_are_whole(self):
        for name, image in self.mid_test.items():
            scale = self.programs[name].scale
            for text, (design, side) in MAIN_LABELS.items():
                with self.subTest(desktop=name, text=text):
                    self.assertWhole(image, scale.rect(design), text, side)

    def test_results_texts_are_whole(self):
        for name, image in self.results.items():
            scale = self.programs[name].scale
            for text, (design, side) in RESULTS_LABELS.items():
                with self.subTest(desktop=name, text=text):
                    self.assertWhole(image, scale.rect(design), text, side)

    def test_time_up_message_is_whole(self):
        for name, image in self.time_up.items():
            with self.subTest(desktop=name):
                # The text and the button, each clear of the box's edges.
                self.assertWhole(image, (0, 0, image.width, image.height), "the time-up box")

    def test_open_lists_show_every_item(self):
        for name, lists in self.lists.items():
            for list_name, (screen, area) in lists.items():
                items = LISTS[list_name][1]
                with self.subTest(desktop=name, list=list_name):
                    rows = item_rows(screen, area)
                    self.assertEqual(len(rows), len(items), f"text rows {rows} in {area}")
                    # Nor is the last one cut by the list's bottom edge.
                    self.assertLess(rows[-1][1], area[3] - 4, f"rows {rows} in {area}")

    def test_drop_down_values_are_whole(self):
        # The widest value, closed, is as wide as in its open list, where it has room.
        for name, values in self.values.items():
            scale = self.programs[name].scale
            for list_name, image in values.items():
                design = LISTS[list_name][0]
                screen, area = self.lists[name][list_name]
                first, last = item_rows(screen, area)[-1]
                in_list = value_width(screen, (area[0], area[1] + first - 3, area[2],
                                               last - first + 7))
                with self.subTest(desktop=name, list=list_name):
                    self.assertGreater(in_list, 0)
                    self.assertGreaterEqual(value_width(image, scale.rect(design)), in_list - 1)

    def test_untitled_frames_are_unbroken(self):
        for name in self.programs:
            scale = self.programs[name].scale
            for window, image, box in (("main", self.mid_test[name], MAIN_COUNTS_BOX),
                                       ("results", self.results[name], RESULTS_BOX)):
                left, top, width, _ = scale.rect(box)
                row = scale.at(box[1] + UNTITLED_FRAME_TOP)
                line = [image.pixel(x, row) for x in range(left + 2, left + width - 2)]
                frame = most_common(line)
                with self.subTest(desktop=name, window=window):
                    self.assertGreater(desktop.contrast(frame, image.pixel(left + 4, row + 3)),
                                       1.2, "no frame line where the layout puts it")
                    self.assertEqual(line.count(frame), len(line), "the frame has gaps")

    def test_text_grows_with_the_font(self):
        def height(name, design, image):
            extent = ink_extent(image, self.programs[name].scale.rect(design[0]))
            return extent[3] - extent[2] + 1
        captions = [height(n, MAIN_LABELS["largest number caption"], self.start[n])
                    for n in DESKTOPS]
        equals = [height(n, (EQUALS_SIGN, "C"), self.start[n]) for n in DESKTOPS]
        results = [height(n, RESULTS_LABELS["missed caption"], self.results[n]) for n in DESKTOPS]
        default, gnome = list(DESKTOPS).index("default"), list(DESKTOPS).index("gnome-11")
        for what, heights in (("caption", captions), ("equals sign", equals),
                              ("results caption", results)):
            with self.subTest(text=what, heights=heights):
                self.assertEqual(heights, sorted(heights))
                self.assertGreater(heights[-1], heights[default] * 1.5)
                self.assertGreater(heights[gnome], heights[default])  # 11 pt is larger already

    def test_default_font_keeps_the_design(self):
        # Pixel for pixel where the design puts them: the client area, the answer box's sunken
        # edge, the overall time bar's edge, the frame of the answer counts.
        image = self.mid_test["default"]
        self.assertEqual((image.width, image.height), (584, 311))
        window = image.pixel(5, 300)
        for what, x, y in (("answer box, top left", 447, 15), ("time bar, top left", 17, 115),
                           ("answer counts frame", 360, 147)):
            with self.subTest(what=what):
                self.assertGreater(desktop.contrast(image.pixel(x, y), window), 1.2)
                self.assertEqual(image.pixel(x - 1, y - 1), window)
        results = self.results["default"]
        self.assertGreater(desktop.contrast(results.pixel(100, 15), results.pixel(100, 12)), 1.2)

    def test_windows_grow_in_proportion(self):
        for name, image in self.start.items():
            scale = self.programs[name].scale
            with self.subTest(desktop=name):
                self.assertEqual((image.width, image.height), (scale(584), scale(311)))

    def test_context_menu_is_in_chinese(self):
        names = [name for name in self.menu if name]
        self.assertTrue(names, f"menu items: {self.menu}")
        joined = " ".join(names)
        for chinese in ("撤消", "复制", "粘贴"):
            self.assertIn(chinese, joined)
        for english in ("Undo", "Copy", "Paste"):
            self.assertNotIn(english, joined)


class ProgressBarEdgeTest(unittest.TestCase):
    """At a display scale of 1.25 or 1.5 a logical pixel is no whole number of device pixels;
    both bars keep their sunken edge on all four sides."""

    BARS = {"test time": (17, 115, 560, 10), "question time": (447, 100, 130, 10)}
    PER_QUESTION_SWITCH = (282, 216, 17, 20)

    def test_edges_at_fractional_scales(self):
        for factor in (1.25, 1.5):
            with desktop.Session(size=(1280, 800)) as session:
                session.start_program(env={"QT_SCALE_FACTOR": str(factor)})
                main = session.wait_window("^Varnoq$", timeout=30)
                session.wait_active(main, timeout=20)
                device = lambda value: int(value * factor)  # noqa: E731
                def click(design):
                    left, top, width, height = design
                    session.xdotool("mousemove", "--window", main, device(left + width / 2),
                                    device(top + height / 2), "click", 1)
                click(self.PER_QUESTION_SWITCH)
                click(START)
                # Both bars part filled: the question's within its 5 s, the test's within 30 s.
                time.sleep(2.5)
                image = session.screenshot(main)
                image.save(os.path.join(desktop.screenshot_dir(), f"fonts-bars-{factor}.png"))
                window = image.pixel(device(5), device(300))
                for bar, (left, top, width, height) in self.BARS.items():
                    # Every device pixel that lies wholly inside the bar belongs to it.
                    x0, y0 = math.ceil(left * factor), math.ceil(top * factor)
                    x1 = math.floor((left + width) * factor) - 1
                    y1 = math.floor((top + height) * factor) - 1
                    middle_x, middle_y = (x0 + x1) // 2, (y0 + y1) // 2
                    sides = {
                        "top": [image.pixel(middle_x, y) for y in range(y0, y0 + 2)],
                        "left": [image.pixel(x, middle_y) for x in range(x0, x0 + 2)],
                        "bottom": [image.pixel(middle_x, y) for y in range(y1 - 1, y1 + 1)],
                        "right": [image.pixel(x, middle_y) for x in range(x1 - 1, x1 + 1)],
                    }
                    for side, pixels in sides.items():
                        with self.subTest(scale=factor, bar=bar, side=side, pixels=pixels):
                            # The dark edge stands out from the window, the light one from the
                            # bar's inside or fill next to it.
                            edge, inside = (pixels[0], pixels[1]) if side in ("top", "left") \
                                else (pixels[1], pixels[0])
                            if side in ("top", "left"):
                                self.assertGreater(desktop.contrast(edge, window), 1.5)
                            else:
                                self.assertGreater(desktop.contrast(edge, inside), 1.05)


if __name__ == "__main__":
    unittest.main()
