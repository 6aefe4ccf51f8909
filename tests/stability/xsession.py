"""An X server of our own with the demo in it, driven from outside.

Shared by the soak run (soak.py) and the memcheck run (memcheck.py). Needs
Debian's /usr/bin/python3 (python3-xlib, python3-numpy). Every process started
here is stopped by its own id, never by name.
"""

import os
import select
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from Xlib import X, XK, Xatom, display
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

CAPTION = "Quellon Application"
CLIENT_W, CLIENT_H = 1024, 768
ROOT = Path(__file__).resolve().parents[2]


def _plain_signals():
    # A shell without job control starts background jobs with SIGINT ignored,
    # and exec keeps that; the program must start with default handlers.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    signal.signal(signal.SIGTERM, signal.SIG_DFL)


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SDL_VIDEODRIVER")}
    env.update(extra)
    return env


def stop(proc, grace=3.0):
    """SIGTERM, then SIGKILL, to one process we started."""
    if proc is None or proc.poll() is not None:
        return
    try:
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    except ProcessLookupError:
        pass


class XServer:
    """Xvfb, 1920 x 1080 at depth 24, no window manager."""

    def __init__(self, workdir):
        self.workdir = Path(workdir)
        read_fd, write_fd = os.pipe()
        try:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                 "-noreset"],
                pass_fds=[write_fd], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=open(self.workdir / "xvfb.log", "wb"), preexec_fn=_plain_signals)
            os.close(write_fd)
            self.name = ":" + self._read_display_number(read_fd)
        finally:
            os.close(read_fd)

    def _read_display_number(self, fd, timeout=20.0):
        deadline = time.monotonic() + timeout
        text = b""
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise RuntimeError("Xvfb did not start; see " + str(self.workdir / "xvfb.log"))
            chunk = os.read(fd, 64)
            if not chunk:
                raise RuntimeError("Xvfb ended at start; see " + str(self.workdir / "xvfb.log"))
            text += chunk
        return text.decode().strip()

    def connect(self):
        return display.Display(self.name)

    def env(self, **extra):
        return clean_env(DISPLAY=self.name, **extra)

    def close(self):
        stop(self.proc)


def find_window(dpy, pid, timeout):
    """The top-level window captioned CAPTION, once it is mapped."""
    deadline = time.monotonic() + timeout
    root = dpy.screen().root
    while time.monotonic() < deadline:
        if pid is not None and not _alive(pid):
            raise RuntimeError("the program ended before its window appeared")
        for win in root.query_tree().children:
            try:
                if win.get_wm_name() == CAPTION and win.get_attributes().map_state == X.IsViewable:
                    return win
            except Exception:  # a window that went away meanwhile
                continue
        time.sleep(0.05)
    raise RuntimeError(f"no window captioned {CAPTION!r} within {timeout} s")


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except FileNotFoundError:
        return False


class Keyboard:
    """XTEST keys on one connection."""

    def __init__(self, dpy):
        self.dpy = dpy
        self.codes = {}

    def code(self, name):
        if name not in self.codes:
            self.codes[name] = self.dpy.keysym_to_keycode(XK.string_to_keysym(name))
            if not self.codes[name]:
                raise RuntimeError(f"no keycode for {name}")
        return self.codes[name]

    def press(self, name):
        xtest.fake_input(self.dpy, X.KeyPress, self.code(name))

    def release(self, name):
        xtest.fake_input(self.dpy, X.KeyRelease, self.code(name))

    def tap(self, name, hold=0.0):
        self.press(name)
        self.dpy.sync()
        if hold:
            time.sleep(hold)
        self.release(name)
        self.dpy.sync()


def send_close_request(dpy, win):
    """What a window manager sends for the close box: WM_DELETE_WINDOW."""
    protocols = dpy.intern_atom("WM_PROTOCOLS")
    delete = dpy.intern_atom("WM_DELETE_WINDOW")
    message = xevent.ClientMessage(window=win, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    win.send_event(message, event_mask=0)
    dpy.sync()


def focus(dpy, win):
    dpy.set_input_focus(win, X.RevertToParent, X.CurrentTime)
    dpy.sync()


class IdleClient:
    """Another program's small window, away from the demo's, that takes focus
    and keys and does nothing with them (tests/stability/idle_client.py)."""

    def __init__(self, server, dpy):
        self.proc = subprocess.Popen([sys.executable, str(Path(__file__).with_name("idle_client.py"))],
                                     env=server.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     preexec_fn=_plain_signals)
        line = self.proc.stdout.readline().decode().strip()
        if not line:
            raise RuntimeError("the idle client did not start")
        self.window = dpy.create_resource_object("window", int(line, 0))

    def close(self):
        stop(self.proc)


def start_program(server, command, workdir):
    """The demo (or valgrind with the demo) with stdout and stderr to files."""
    out = open(Path(workdir) / "program.out", "wb")
    err = open(Path(workdir) / "program.err", "wb")
    return subprocess.Popen(command, env=server.env(), stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                            preexec_fn=_plain_signals)


def end_with_escape(dpy, keyboard, win, proc, timeout):
    """Gives the demo's window the focus, lets it settle, taps Escape once and
    waits for the exit. Returns the exit status, or None if it kept running."""
    focus(dpy, win)
    time.sleep(0.5)  # focus-in reaches SDL ~30 ms later, longer under load
    keyboard.tap("Escape", hold=0.05)
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return None


def new_workdir(prefix):
    base = ROOT / "build" / prefix
    base.mkdir(parents=True, exist_ok=True)
    return Path(tempfile.mkdtemp(prefix="run-", dir=base))
