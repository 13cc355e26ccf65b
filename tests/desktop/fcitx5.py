"""fcitx5 with Chinese pinyin in a desktop Session, the input method most Chinese desktops run.

It starts with a fresh profile in the session's own HOME: the English keyboard and pinyin, and
Shift+Space to switch full-width mode. Programs take it with QT_IM_MODULE=fcitx (`ENV`).
"""

import os
import time

from gi.repository import Gio, GLib

import desktop

ENV = {"QT_IM_MODULE": "fcitx", "XMODIFIERS": "@im=fcitx"}

SERVICE = "org.fcitx.Fcitx5"
INPUT_CONTEXT = "org.fcitx.Fcitx.InputContext1"

PROFILE = """\
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
"""

# Debian's fcitx5-module-fullwidth has no toggle key until one is chosen.
FULL_WIDTH = "[Hotkey]\n0=Shift+space\n"

# X keysyms, evdev key codes and modifier bits, as an X11 client hands keys to fcitx5.
SPACE, NINE, N, ESCAPE = (0x20, 65), (0x39, 18), (0x6E, 57), (0xFF1B, 9)
SHIFT, CONTROL = 1, 4

INACTIVE, ACTIVE = 1, 2


class Fcitx5:
    """fcitx5 running in the session, and what a person does with it: switch pinyin on or off
    for the program in front (fcitx5-remote, as a panel does) and full-width mode on or off
    (a key in a text field of another program, here a client of our own)."""

    def __init__(self, session):
        self.session = session
        config = os.path.join(session.env["XDG_CONFIG_HOME"], "fcitx5")
        os.makedirs(os.path.join(config, "conf"))
        with open(os.path.join(config, "profile"), "w") as profile:
            profile.write(PROFILE)
        with open(os.path.join(config, "conf", "fullwidth.conf"), "w") as conf:
            conf.write(FULL_WIDTH)
        session.start(["fcitx5", "--disable=wayland,waylandim"])
        self.bus = Gio.DBusConnection.new_for_address_sync(
            session.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        # Ready once a client can switch to pinyin: the engine is loaded then.
        desktop.wait_until(self._pinyin_ready, timeout=20, what="fcitx5 with pinyin")

    def _call(self, path, interface, method, arguments=None, reply=None):
        # Not auto-started: the bus would start a second fcitx5 while ours is coming up.
        return self.bus.call_sync(SERVICE, path, interface, method, arguments,
                                  GLib.VariantType(reply) if reply else None,
                                  Gio.DBusCallFlags.NO_AUTO_START, 5000, None)

    def _pinyin_ready(self):
        try:
            with _Client(self) as client:
                # Pinyin composes a letter; the English keyboard lets it through.
                client.press(SPACE, CONTROL)
                return client.press(N) and client.press(ESCAPE)
        except GLib.Error:  # not on the bus yet
            return False

    def state(self):
        """INACTIVE or ACTIVE for the input context in front (0 without one)."""
        return int(self.session.run(["fcitx5-remote"]).strip() or 0)

    def activate(self, on):
        """Pinyin on (ACTIVE) or off (the English keyboard) for the program in front."""
        def switched():
            # Until the program's input context has the focus in fcitx5, this reaches no one.
            self.session.run(["fcitx5-remote", "-o" if on else "-c"])
            return self.state() == (ACTIVE if on else INACTIVE)
        desktop.wait_until(switched, what=f"fcitx5 {'active' if on else 'inactive'} in front")

    def set_full_width(self, on):
        """Switches full-width mode, which fcitx5 keeps for all programs, and checks it took:
        a digit typed in pinyin comes back as its full-width form."""
        wanted = "\uff19" if on else "9"
        with _Client(self) as client:
            client.press(SPACE, CONTROL)
            if not client.press(N) or not client.press(ESCAPE):
                raise RuntimeError("fcitx5 did not switch to pinyin")
            if client.commit(NINE) != wanted:
                client.press(SPACE, SHIFT)
                if client.commit(NINE) != wanted:
                    raise RuntimeError(f"fcitx5 did not switch full width {'on' if on else 'off'}")

    def visible_windows(self):
        """fcitx5's own mapped windows: the candidate list, the input method indicator."""
        found = self.session.run(["xdotool", "search", "--onlyvisible", "--class", "^fcitx$"],
                                 check=False)
        return [int(line) for line in found.split()]


class _Client:
    """An input context of our own over D-Bus, as a text field of another program has."""

    def __init__(self, fcitx):
        self.fcitx = fcitx
        self.commits = []

    def __enter__(self):
        created = self.fcitx._call("/org/freedesktop/portal/inputmethod",
                                   "org.fcitx.Fcitx.InputMethod1", "CreateInputContext",
                                   GLib.Variant("(a(ss))", ([("program", "varnoq-test")],)),
                                   "(oay)")
        self.path = created.unpack()[0]
        self.subscription = self.fcitx.bus.signal_subscribe(
            SERVICE, INPUT_CONTEXT, "CommitString", self.path, None, Gio.DBusSignalFlags.NONE,
            lambda *signal: self.commits.append(signal[-1].unpack()[0]))
        self._send("FocusIn")
        return self

    def __exit__(self, *exc):
        self.fcitx.bus.signal_unsubscribe(self.subscription)
        self._send("FocusOut")
        self._send("DestroyIC")

    def _send(self, method, arguments=None, reply=None):
        return self.fcitx._call(self.path, INPUT_CONTEXT, method, arguments, reply)

    def press(self, key, state=0):
        """Presses and releases a key; whether fcitx5 took it."""
        symbol, code = key
        taken, = self._send("ProcessKeyEvent",
                            GLib.Variant("(uuubu)", (symbol, code, state, False, 0)),
                            "(b)").unpack()
        self._send("ProcessKeyEvent", GLib.Variant("(uuubu)", (symbol, code, state, True, 0)),
                   "(b)")
        return taken

    def commit(self, key):
        """What a text field gets for a key: fcitx5's commit, or the key's own character when
        fcitx5 lets the key through."""
        self.commits.clear()
        if not self.press(key):
            return chr(key[0])
        # The commit is a signal, sent before the method's reply; let it arrive.
        context = GLib.MainContext.default()
        deadline = time.monotonic() + 5
        while not self.commits and time.monotonic() < deadline:
            context.iteration(False)
            time.sleep(0.01)
        return "".join(self.commits)
