"""The Windows release under Wine on Xvfb with openbox, as a person would use it.

The portable program (VARNOQ_ZIP, from scripts/package-windows.sh) starts from the folder it is
unpacked to. The installer (VARNOQ_SETUP) installs silently into a Wine
prefix of its own: the program, a Start-menu entry and an entry in the installed-programs list.
The installed program then goes through one whole test with real clicks and keys, to 时间结束！
and the results window; the screens are kept (VARNOQ_SCREENSHOTS) and checked. The uninstaller
then removes all of it.
"""

import os
import re
import subprocess
import time
import unittest
import zipfile

import desktop

SETUP = os.environ.get("VARNOQ_SETUP", "")
PORTABLE = os.environ.get("VARNOQ_ZIP", "")
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
APP_KEY = r"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Varnoq"
SHORTCUT = "ProgramData/Microsoft/Windows/Start Menu/Programs/Varnoq 口算练习.lnk"
# Places in the main window's client area, as it lays them out.
START = (407, 225)
RESULTS = (407, 275)
QUESTION = (20, 20, 300, 70)  # the question and the answer box, left of the progress bars
MOTIF_MAXIMIZE = 0x10
# Wine on a loaded machine: making a prefix alone can take a minute or more.
SLOW = 300


def dark_pixels(image, area=None):
    left, top, width, height = area or (0, 0, image.width, image.height)
    return sum(1 for p in image.pixels(left, top, width, height) if sum(p) < 3 * 100)


@unittest.skipUnless(SETUP and PORTABLE, "VARNOQ_SETUP and VARNOQ_ZIP name no release")
class WindowsReleaseTest(unittest.TestCase):
    def setUp(self):
        self.session = desktop.Session().__enter__()
        self.addCleanup(self.session.close)
        self.prefix = os.path.join(self.session.home, "wine")
        self.env = {"WINEPREFIX": self.prefix, "WINEDEBUG": "-all",
                    # No Mono or Gecko installer dialogs: nothing here uses them.
                    "WINEDLLOVERRIDES": "mscoree,mshtml=", "LANG": "zh_CN.UTF-8"}
        self.drive = os.path.join(self.prefix, "drive_c")
        self.install_dir = os.path.join(self.drive, "Program Files", "Varnoq")
        self.addCleanup(self.wine_down)
        self.wine("wineboot", "--init")
        self.wine_idle()

    def wine(self, *arguments):
        done = subprocess.run([WINE, *arguments], env={**self.session.env, **self.env},
                              capture_output=True, timeout=SLOW)
        self.assertEqual(done.returncode, 0, f"wine {arguments}: {done.stderr[-2000:]!r}")

    def wine_idle(self):
        """Waits until no Windows program runs; the registry is then on disk."""
        subprocess.run([WINESERVER, "-w"], env={**self.session.env, **self.env}, timeout=SLOW,
                       check=True)

    def wine_down(self):
        subprocess.run([WINESERVER, "-k"], env={**self.session.env, **self.env}, timeout=60,
                       check=False)

    def registry(self):
        with open(os.path.join(self.prefix, "system.reg"), encoding="utf-8",
                  errors="replace") as file:
            text = file.read()
        match = re.search(r"^\[" + re.escape(APP_KEY) + r"\][^\n]*\n(.*?)(?:\n\n|\Z)", text,
                          re.M | re.S)
        return dict(re.findall(r'^"([^"]+)"=(.*)$', match.group(1), re.M)) if match else None

    def shot(self, name, window="root"):
        return self.session.screenshot(window, save=f"{desktop.screenshot_dir()}/{name}.png")

    def test_install_take_a_test_and_uninstall(self):
        # Installs without a question.
        self.wine(SETUP, "/S")
        self.wine_idle()
        for part in ("varnoq.exe", "Qt6Core.dll", "platforms/qwindows.dll",
                     "translations/qtbase_zh_CN.qm", "uninstall.exe"):
            self.assertTrue(os.path.isfile(os.path.join(self.install_dir, part)), part)
        self.assertTrue(os.path.isfile(os.path.join(self.drive, SHORTCUT)))
        entry = self.registry()
        self.assertIsNotNone(entry, "no entry in the installed-programs list")
        self.assertEqual(entry["DisplayVersion"], '"%s"' % os.path.basename(SETUP).split("-")[1])
        self.assertIn(r"C:\\Program Files\\Varnoq\\uninstall.exe", entry["UninstallString"])
        self.assertIn("/S", entry["QuietUninstallString"])

        # The installed program, started as the Start-menu entry starts it.
        program = self.session.start([WINE, r"C:\Program Files\Varnoq\varnoq.exe"],
                                     env=self.env)
        main = self.session.wait_window("^Varnoq$", timeout=SLOW)
        self.session.wait_active(main, timeout=60)
        # Its icon reaches the window manager, for the title bar and the taskbar.
        self.assertRegex(self.session.xprop(main, "_NET_WM_ICON"), r"_NET_WM_ICON\(CARDINAL\) = ")
        # No maximize box, as on Linux: Wine passes the window's style on as Motif functions.
        functions = int(self.session.xprop(main, "_MOTIF_WM_HINTS").split("=")[1].split(",")[1], 16)
        self.assertFalse(functions & MOTIF_MAXIMIZE, "the main window has a maximize box")
        start = self.shot("windows-main", main)
        self.assertGreater(dark_pixels(start), 200, "the main window shows no text")

        # The whole test: 开始, answers typed into the box and sent with Enter, until time is up.
        self.session.click(main, *START)
        desktop.wait_until(lambda: dark_pixels(self.session.screenshot(main), QUESTION) >
                           dark_pixels(start, QUESTION) + 50, 60, "the first question")
        for answer in ("1", "2", "3"):
            self.session.type(answer)
            self.session.key("Return")
            time.sleep(1)
        self.shot("windows-test", main)
        self.shot("windows-desktop")  # with the window manager's title bar and the icon
        box = self.session.wait_window("^信息：$", timeout=120)
        self.session.wait_active(box, timeout=60)
        time_up = self.shot("windows-time-up", box)
        self.assertGreater(dark_pixels(time_up), 100, "the time-up message shows no text")
        self.session.key("Return")
        self.session.wait_gone("^信息：$", timeout=60)
        self.session.wait_active(main, timeout=60)

        self.session.click(main, *RESULTS)
        results = self.session.wait_window("^测试结果$", timeout=60)
        self.session.wait_active(results, timeout=60)
        time.sleep(1)  # the list fills as the window opens
        shown = self.shot("windows-results", results)
        self.assertGreater(dark_pixels(shown), 300, "the results window shows no results")
        self.session.key("Escape")
        self.session.wait_gone("^测试结果$", timeout=60)
        self.session.wait_active(main, timeout=60)
        self.session.key("Escape")
        self.assertEqual(program.wait(timeout=60), 0)
        self.wine_idle()

        # The uninstaller runs a copy of itself and returns at once: wait for what it removes.
        self.wine(r"C:\Program Files\Varnoq\uninstall.exe", "/S")
        desktop.wait_until(lambda: not os.path.exists(self.install_dir), SLOW,
                           "the uninstaller to remove the program", interval=0.5)
        self.wine_idle()
        self.assertFalse(os.path.exists(os.path.join(self.drive, SHORTCUT)))
        self.assertIsNone(self.registry(), "the installed-programs entry is left behind")

    def test_the_portable_program_starts_from_its_folder(self):
        with zipfile.ZipFile(PORTABLE) as archive:
            archive.extractall(self.drive)
        folder = os.path.basename(PORTABLE)[:-len(".zip")]
        program = self.session.start([WINE, rf"C:\{folder}\varnoq.exe"], env=self.env)
        main = self.session.wait_window("^Varnoq$", timeout=SLOW)
        self.session.wait_active(main, timeout=60)
        self.assertGreater(dark_pixels(self.shot("windows-portable", main)), 200,
                           "the main window shows no text")
        self.session.key("Escape")
        self.assertEqual(program.wait(timeout=60), 0)


if __name__ == "__main__":
    unittest.main()
