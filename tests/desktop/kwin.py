"""KWin, KDE Plasma's compositor, on Wayland, nested in a desktop Session's X server
(desktop.NestedCompositor) and compositing with QPainter, as Xvfb offers no OpenGL. Programs
started through it run as native Wayland clients and get KWin's own decoration (Breeze) when
they ask for it.

KWin's scripting, reached over the session bus, tells what KWin knows of each window: its frame,
its surface (the client area, inside the frame), whether it is active, modal, maximizable, and
every activation as it happens. A script's print() lands on KWin's standard error, which the
harness reads.

The installed kwin_wayland carries a file capability that some sandboxes refuse to run; a copy
without it runs alike. KWin's own platform plugin loads only into a program of that name, so
the copy keeps it.
"""

import json
import os
import re
import shutil
import uuid

import desktop

SOCKET = "wayland-varnoq-kwin"

# No animations: a window that fades in or out would change the pixels between two looks.
CONFIG = """\
[Compositing]
AnimationSpeed=0

[KDE]
AnimationDurationFactor=0

[Plugins]
blurEnabled=false
contrastEnabled=false
fadeEnabled=false
kwin4_effect_fadeEnabled=false
kwin4_effect_scaleEnabled=false
scaleEnabled=false
slidingpopupsEnabled=false
"""

# KWin 5 calls windows clients in its scripting; KWin 6 calls them windows.
WINDOWS_SCRIPT = """\
var windows = [];
var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < list.length; ++i) {
    var w = list[i];
    var rect = function (r) { return [r.x, r.y, r.width, r.height]; };
    windows.push({caption: w.caption, pid: w.pid, frame: rect(w.frameGeometry),
                  surface: rect(w.bufferGeometry), active: w.active, modal: w.modal,
                  maximizable: w.maximizable, minimizable: w.minimizable,
                  noBorder: w.noBorder, transient: w.transient});
}
print("%(mark)s" + JSON.stringify(windows));
"""

# Every activation from its start on, also one that lasts a moment: "none" when no window is.
ACTIVATIONS_SCRIPT = """\
(workspace.windowActivated || workspace.clientActivated).connect(function (w) {
    print("%(mark)s" + (w ? w.caption : "none"));
});
"""
ACTIVATED = "varnoq-activated:"


class KWin(desktop.NestedCompositor):
    """kwin_wayland on its own output of `size` in the session's X server, which must be larger.
    The session needs a bus (desktop.Session(dbus=True))."""

    def __init__(self, session, size=(1200, 850)):
        if not session.dbus:
            raise ValueError("KWin needs the session's bus")
        home = os.path.join(session.home, "kwin")
        self.runtime = os.path.join(home, "runtime")
        os.makedirs(self.runtime, 0o700)
        config_home = session.env["XDG_CONFIG_HOME"]
        os.makedirs(config_home, exist_ok=True)
        with open(os.path.join(config_home, "kwinrc"), "w") as rc:
            rc.write(CONFIG)
        program = os.path.join(home, "kwin_wayland")
        shutil.copyfile("/usr/bin/kwin_wayland", program)
        os.chmod(program, 0o755)
        super().__init__(session, size,
                         {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": SOCKET})
        self.log = os.path.join(home, "kwin.log")
        self.scripts = 0
        width, height = size
        with open(self.log, "w") as log:
            session.start([program, "--x11-display", session.env["DISPLAY"], "--socket", SOCKET,
                           f"--width={width}", f"--height={height}", "--no-lockscreen",
                           "--no-global-shortcuts"],
                          env={"XDG_RUNTIME_DIR": self.runtime, "KWIN_COMPOSE": "Q",
                               "QT_LOGGING_RULES": "kwin_scripting.debug=true"},
                          stderr=log)
        socket = os.path.join(self.runtime, SOCKET)
        desktop.wait_until(lambda: os.path.exists(socket), 30, "KWin's socket")
        desktop.wait_until(lambda: self.windows() == [], 30, "KWin's scripting")
        if not self._run_script(ACTIVATIONS_SCRIPT % {"mark": ACTIVATED}):
            raise RuntimeError("KWin did not take the script that follows activations")
        self.park_pointer()

    def _bus(self, path, method, *arguments):
        return self.session.run(["gdbus", "call", "--session", "--dest", "org.kde.KWin",
                                 "--object-path", path, "--method", method, *arguments],
                                check=False)

    def _run_script(self, text):
        """Loads and runs a script; returns the name to unload it by, or None if KWin did not
        take it."""
        self.scripts += 1
        path = os.path.join(self.runtime, f"script-{self.scripts}.js")
        with open(path, "w") as script:
            script.write(text)
        name = f"varnoq-{self.scripts}"
        loaded = re.match(r"\((-?\d+),\)", self._bus("/Scripting",
                                                     "org.kde.kwin.Scripting.loadScript",
                                                     path, name).strip())
        if not loaded or int(loaded.group(1)) < 0:
            return None
        # KWin 5 puts the script at /N on the bus, KWin 6 at /Scripting/ScriptN.
        number = loaded.group(1)
        for path in (f"/{number}", f"/Scripting/Script{number}"):
            if self._bus(path, "org.kde.kwin.Script.run").strip() == "()":
                return name
        return None

    def _printed(self, mark):
        """What the scripts printed after `mark`, line by line."""
        with open(self.log, errors="replace") as log:
            return [line.split(mark, 1)[1].rstrip("\n") for line in log if mark in line]

    def windows(self):
        """What KWin knows of each window it manages, as dictionaries (see WINDOWS_SCRIPT);
        None while KWin's scripting does not answer yet."""
        mark = f"varnoq-{uuid.uuid4().hex}:"
        name = self._run_script(WINDOWS_SCRIPT % {"mark": mark})
        if not name:
            return None
        try:
            answer = desktop.wait_until(lambda: self._printed(mark), 10, "the script's answer")
        finally:
            self._bus("/Scripting", "org.kde.kwin.Scripting.unloadScript", name)
        return json.loads(answer[0])

    def activations(self):
        """The captions of the windows KWin has activated, in order, from its start on."""
        return self._printed(ACTIVATED)

    def window(self, caption):
        """The one window whose caption is `caption`, or None."""
        found = [w for w in self.windows() or [] if w["caption"] == caption]
        return found[0] if len(found) == 1 else None

    def wait_window(self, caption, timeout=15):
        return desktop.wait_until(lambda: self.window(caption), timeout, f"the window {caption!r}")
