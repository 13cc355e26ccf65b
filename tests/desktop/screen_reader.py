"""A screen reader on a test desktop: the AT-SPI bus, speech-dispatcher with a silent voice, and
Orca writing what it says into its debug log, which the test reads.

Orca stays the user's own: it runs with its default settings, only from a settings folder of its
own and with its debug log line-buffered (Orca opens it block-buffered, so a test would read it
late).
"""

import json
import os
import re
import shutil
import signal
import subprocess
import time

from desktop import Started, wait_until

# Orca and the AT-SPI bindings are Debian's: run them with the interpreter Orca is installed for,
# whatever python3 comes first on the PATH.
with open("/usr/bin/orca", encoding="utf-8") as _orca:
    SYSTEM_PYTHON = _orca.readline()[2:].strip() or "/usr/bin/python3"

# Starts /usr/bin/orca unchanged, except that its debug file is opened line-buffered.
_ORCA_LAUNCHER = """
import builtins, runpy, sys
log = sys.argv[sys.argv.index("--debug-file") + 1]
plain_open = builtins.open
def line_buffered_open(file, mode="r", *args, **options):
    if file == log and "w" in mode:
        return plain_open(file, mode, 1, encoding="utf-8")
    return plain_open(file, mode, *args, **options)
builtins.open = line_buffered_open
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""

# Speaks into nothing: espeak-ng renders each text to /dev/null, so speech-dispatcher works as it
# would with sound, without a sound device.
_SILENT_MODULE = """\
GenericExecuteSynth "espeak-ng -v $VOICE -w /dev/null \\'$DATA\\'"
AddVoice "zh" "MALE1" "cmn"
AddVoice "en" "MALE1" "en"
GenericLanguage "zh" "cmn" "utf-8"
GenericLanguage "en" "en" "utf-8"
"""

# Orca 43 writes the voice right after the text, Orca 48 after a space.
_SPEECH_LINE = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'(?: ?\{.*\}| voice=.*)?$")


# Orca writes one of these just before it echoes what the user typed: the key, or the text a key
# put into a field. Both releases write them.
_ECHO_CAUSES = ("DEFAULT: Presenting keyboard event", "DEFAULT: Insertion is believed to be auto text")

# Where Orca 43 and Orca 48 word the same thing differently: Orca 43's words, and Orca 48's, which
# the tests expect on both.
_ORCA_43_WORDING = [
    (re.compile(r"\bpush button\b"), "button"),
    # Orca 43 names the group the focus enters before the control; Orca 48 does not.
    (re.compile(r"^\S+ panel$"), ""),
]


def _common_wording(text):
    for words, common in _ORCA_43_WORDING:
        text = words.sub(common, text)
    return text


class Utterance:
    def __init__(self, seconds, text, echo=False):
        self.seconds, self.text, self.echo = seconds, text, echo

    @property
    def words(self):
        """The text without the full stop Orca adds at a pause, nor key echo's trailing space,
        worded as Orca 48 words it."""
        return _common_wording(self.text.rstrip().rstrip("."))

    @property
    def told(self):
        """Whether this is what the programs on the desktop have Orca say: not an echo of the
        user's typing, nor the periodic reading of a progress bar."""
        return not self.echo and bool(self.words) and not self.words.endswith("percent")

    def __repr__(self):
        return f"{self.seconds:.3f} {self.text!r}"


class ScreenReader(Started):
    """Orca on a desktop.Session that has a D-Bus session bus. Use as a context manager."""

    def __init__(self, session):
        if "DBUS_SESSION_BUS_ADDRESS" not in session.env:
            raise ValueError("the screen reader needs a session with a D-Bus session bus")
        self.session = session
        self.log = os.path.join(session.home, "orca-debug.out")
        self.orca = None
        self._read = 0

    def _start(self):
        running = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                 capture_output=True, text=True).stdout.split()
        if running:
            raise RuntimeError(f"another Orca runs for this user ({', '.join(running)}); "
                               "Orca refuses to start a second one")
        session = self.session
        config = os.path.join(session.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"))
        with open(os.path.join(config, "speechd.conf"), "w", encoding="utf-8") as conf:
            # Without PulseAudio speech-dispatcher hangs: ALSA's null device takes any sound.
            conf.write(f'LogLevel 3\nLogDir "{session.home}"\n'
                       'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                       'AddModule "silent" "sd_generic" "silent.conf"\nDefaultModule silent\n'
                       'Include "/etc/speech-dispatcher/clients/*.conf"\n')
        with open(os.path.join(config, "modules", "silent.conf"), "w", encoding="utf-8") as module:
            module.write(_SILENT_MODULE)

        start_accessibility_bus(session)
        # In the foreground and for as long as the session lasts: its process is ours to end.
        session.start(["speech-dispatcher", "--run-single", "--timeout", "0"])
        socket = os.path.join(session.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        wait_until(lambda: os.path.exists(socket), what="speech-dispatcher's socket")

        self.orca = session.start([SYSTEM_PYTHON, "-c", _ORCA_LAUNCHER, "--user-prefs",
                                   os.path.join(session.home, "orca"), "--debug-file", self.log])
        self.wait_for(lambda u: u.words == "Screen reader on", timeout=30,
                      what="Orca to start")

    def close(self):
        # For a person to read what was said: VARNOQ_SPEECH_LOG names a file to copy it to.
        if os.environ.get("VARNOQ_SPEECH_LOG"):
            with open(os.environ["VARNOQ_SPEECH_LOG"], "w", encoding="utf-8") as copy:
                copy.writelines(f"{u}\n" for u in self.utterances())
        # VARNOQ_ORCA_LOG: Orca's whole debug log, for what it was told as well as what it said.
        if os.environ.get("VARNOQ_ORCA_LOG") and os.path.exists(self.log):
            shutil.copyfile(self.log, os.environ["VARNOQ_ORCA_LOG"])
        # Orca may ignore SIGTERM: end it at once.
        if self.orca and self.orca.poll() is None:
            os.killpg(self.orca.pid, signal.SIGKILL)
            self.orca.wait()
        end_accessibility_bus(self.session)

    # What Orca said.

    def utterances(self):
        """Everything Orca has spoken so far, in order."""
        spoken = []
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                echo = False
                for line in log:
                    match = _SPEECH_LINE.match(line.rstrip("\n"))
                    if match:
                        hours, minutes, seconds, text = match.groups()
                        spoken.append(Utterance(
                            int(hours) * 3600 + int(minutes) * 60 + float(seconds), text, echo))
                        echo = False
                    elif any(cause in line for cause in _ECHO_CAUSES):
                        echo = True
        except FileNotFoundError:
            pass
        return spoken

    def mark(self):
        """From now on: wait_for and since look only at what is said after this call."""
        self._read = len(self.utterances())
        return self._read

    def since(self, mark=None):
        return self.utterances()[self._read if mark is None else mark:]

    def wait_for(self, match, timeout=10.0, what=None):
        """Waits for an utterance since the mark that matches (a predicate, or the exact words)
        and returns it; the mark moves past it, so the next wait looks at what follows."""
        predicate = match if callable(match) else (lambda u: u.words == match)

        def found():
            spoken = self.utterances()
            for index in range(self._read, len(spoken)):
                if predicate(spoken[index]):
                    self._read = index + 1
                    return spoken[index]
            return None

        try:
            return wait_until(found, timeout, what or f"Orca to say {match!r}")
        except TimeoutError as error:
            heard = [u.text for u in self.since()]
            raise AssertionError(f"{error}; Orca said since: {heard}") from None

    def settle(self, quiet=0.5, timeout=10.0):
        """Waits until Orca has said nothing new for `quiet` seconds; returns what it said since
        the mark, and moves the mark past it."""
        deadline = time.monotonic() + timeout
        count, since = len(self.utterances()), time.monotonic()
        while time.monotonic() - since < quiet:
            if time.monotonic() > deadline:
                raise AssertionError(f"Orca did not fall silent within {timeout} s")
            time.sleep(0.05)
            now = len(self.utterances())
            if now != count:
                count, since = now, time.monotonic()
        said = self.since()
        self._read += len(said)
        return said

    def told(self, mark=None):
        """The words of what Orca was told to say since the mark (see Utterance.told)."""
        return [u.words for u in self.since(mark) if u.told]

    def expect(self, *expected, timeout=10.0, quiet=0.5, mark=None):
        """Waits until Orca has said the expected words since the mark, echo and progress bars
        aside, and then nothing for `quiet` seconds; fails if it said anything else, or anything
        twice. Orca 43 says in two utterances what Orca 48 says in one ("运算方式： combo box",
        "加法"): the words are compared joined. `mark` (from mark()) moves the mark back first.
        Moves the mark past what was said."""
        if mark is not None:
            self._read = mark
        wanted = " ".join(expected)

        def heard():
            return " ".join(self.told())

        try:
            wait_until(lambda: heard() == wanted or not wanted.startswith(heard()), timeout,
                       f"Orca to say {wanted!r}")
        except TimeoutError:
            pass
        said = self.settle(quiet)
        told = [u.words for u in said if u.told]
        if " ".join(told) != wanted:
            raise AssertionError(f"Orca said {told} where {list(expected)} was expected; "
                                 f"everything it said: {[u.text for u in said]}")
        return said

    # The program as a screen reader sees it.

    def accessible_texts(self, application, descriptions=None, role=None, window=None):
        return accessible_texts(self.session, application, descriptions, role, window)


def start_accessibility_bus(session):
    """The AT-SPI bus on a session with a D-Bus session bus, through which the tests read the
    program as assistive tools do."""
    session.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    wait_until(lambda: "unix:" in session.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], check=False), what="the AT-SPI bus")


def end_accessibility_bus(session):
    # The AT-SPI registry and the accessibility bus are started by the buses, out of the
    # session's reach: end whatever still runs with this session's runtime folder.
    runtime = f"XDG_RUNTIME_DIR={session.env['XDG_RUNTIME_DIR']}".encode()
    own = {os.getpid()} | {process.pid for process in session.processes
                           if process.poll() is None}
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in own:
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if runtime in environ.read().split(b"\0"):
                    os.kill(int(entry), signal.SIGKILL)
        except (OSError, ProcessLookupError):
            pass


def accessible_texts(session, application, descriptions=None, role=None, window=None):
    """Names of the application's objects, read through AT-SPI: by description (a dict from
    description to name), or every object of a role in a window (a list in tree order)."""
    script = """
import json, sys, pyatspi
application, descriptions, role, window = json.loads(sys.argv[1])
def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)
apps = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == application]
found = {} if descriptions is not None else []
for app in apps:
    for frame in app:
        if window is not None and (frame is None or frame.name != window):
            continue
        for node in walk(frame):
            if descriptions is not None and node.description in descriptions:
                found[node.description] = node.name
            elif role is not None and node.getRoleName() == role:
                found.append(node.name)
print(json.dumps(found))
"""
    output = session.run(
        [SYSTEM_PYTHON, "-c", script, json.dumps([application, descriptions, role, window])])
    return json.loads(output)


class AccessibilityBus(Started):
    """The AT-SPI bus alone, without a screen reader, on a desktop.Session with a session bus."""

    def __init__(self, session):
        self.session = session

    def _start(self):
        start_accessibility_bus(self.session)

    def close(self):
        end_accessibility_bus(self.session)

    def accessible_texts(self, application, descriptions=None, role=None, window=None):
        return accessible_texts(self.session, application, descriptions, role, window)
