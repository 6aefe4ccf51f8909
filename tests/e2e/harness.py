"""Drives the real demo in X servers of its own and looks at it from outside.

Everything started here is recorded and stopped by process id, in reverse
order, by stop_all(): the fixtures call it after every test, and atexit once
more for whatever a crash left behind. Should the suite be killed outright,
the kernel ends its children (PR_SET_PDEATHSIG).
"""

import atexit
import ctypes
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
import zlib
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np
from PIL import Image
from Xlib import X, XK, Xatom, display, error
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

CAPTION = "Quellon Application"
CLIENT_W, CLIENT_H = 1024, 768

_started = []  # Popen objects, in start order


def _track(proc):
    _started.append(proc)
    return proc


def stop(proc, grace=2.0):
    """Ends one process we started, by its id: SIGTERM, then SIGKILL."""
    if proc.poll() is None:
        try:
            os.kill(proc.pid, signal.SIGTERM)
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            os.kill(proc.pid, signal.SIGKILL)
            proc.wait()
        except ProcessLookupError:
            pass
    if proc in _started:
        _started.remove(proc)


def stop_all():
    for proc in reversed(list(_started)):
        stop(proc)


atexit.register(stop_all)


_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def _child_setup():
    # A shell without job control starts background jobs with SIGINT ignored,
    # and the ignored state survives exec; the program must see a plain start.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    signal.signal(signal.SIGTERM, signal.SIG_DFL)
    # Should the suite itself be killed, what it started ends too.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SDL_VIDEODRIVER")}
    env.update(extra)
    return env


class XServer:
    """An Xvfb with one 24-bit screen, optionally managed by openbox."""

    def __init__(self, width=1920, height=1080, wm=False, tmp=None):
        self.width, self.height, self.wm = width, height, wm
        self.tmp = Path(tmp or tempfile.mkdtemp(prefix="mosaic-x-"))
        read_fd, write_fd = os.pipe()
        try:
            with open(self.tmp / "xvfb.log", "wb") as log:
                self.proc = _track(subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                     f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                    pass_fds=[write_fd], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=log, preexec_fn=_child_setup))
            os.close(write_fd)
            self.name = ":" + _read_line(read_fd, timeout=15.0, what="Xvfb's display number")
        finally:
            os.close(read_fd)
        self.display = display.Display(self.name)
        self.root = self.display.screen().root
        geometry = self.root.get_geometry()
        assert (geometry.width, geometry.height) == (width, height)
        assert self.display.screen().root_depth == 24
        self.openbox = None
        if wm:
            self._start_openbox()

    def _start_openbox(self):
        config = self.tmp / "config"
        config.mkdir(exist_ok=True)  # empty: openbox falls back to its stock rc.xml
        with open(self.tmp / "openbox.log", "wb") as log:
            self.openbox = _track(subprocess.Popen(
                ["openbox", "--sm-disable"],
                env=clean_env(DISPLAY=self.name, XDG_CONFIG_HOME=str(config), HOME=str(self.tmp)),
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log,
                preexec_fn=_child_setup))
        # openbox announces itself before it has finished starting, and a
        # window mapped in between may never be managed (measured: about one
        # start in five). It is ready once it maps a probe window of ours.
        check = self.display.intern_atom("_NET_SUPPORTING_WM_CHECK")
        deadline = time.monotonic() + 15.0
        while time.monotonic() < deadline and self.openbox.poll() is None:
            if self.root.get_full_property(check, Xatom.WINDOW) and self._probe_managed(0.5):
                return
            time.sleep(0.02)
        raise RuntimeError("openbox did not start; see " + str(self.tmp / "openbox.log"))

    def _probe_managed(self, timeout):
        probe = self.root.create_window(0, 0, 8, 8, 0, X.CopyFromParent, X.InputOutput,
                                        X.CopyFromParent, event_mask=X.StructureNotifyMask)
        probe.map()
        self.display.sync()
        try:
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                while self.display.pending_events():
                    e = self.display.next_event()
                    if e.type == X.MapNotify and e.window.id == probe.id:
                        return True
                time.sleep(0.005)
            return False
        finally:
            probe.destroy()
            self.display.sync()

    def env(self):
        return clean_env(DISPLAY=self.name)

    def atom(self, name):
        return self.display.intern_atom(name)

    def close(self):
        try:
            self.display.close()
        except Exception:
            pass
        if self.openbox:
            stop(self.openbox)
        stop(self.proc)
        shutil.rmtree(self.tmp, ignore_errors=True)

    # --- keyboard ----------------------------------------------------------

    def keycode(self, keysym_name):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        assert code, keysym_name
        return code

    def key_down(self, name):
        xtest.fake_input(self.display, X.KeyPress, self.keycode(name))
        self.display.sync()

    def key_up(self, name):
        xtest.fake_input(self.display, X.KeyRelease, self.keycode(name))
        self.display.sync()

    def tap(self, *names, gap=0.02):
        """Presses and releases each key in turn. The gap keeps SDL from
        taking a release and the next press as auto-repeat."""
        for name in names:
            self.key_down(name)
            self.key_up(name)
            time.sleep(gap)

    def chord(self, *names):
        for name in names:
            xtest.fake_input(self.display, X.KeyPress, self.keycode(name))
        for name in reversed(names):
            xtest.fake_input(self.display, X.KeyRelease, self.keycode(name))
        self.display.sync()

    # --- windows -----------------------------------------------------------

    def windows(self, window=None):
        window = window or self.root
        for child in window.query_tree().children:
            yield child
            yield from self.windows(child)

    def window_of(self, pid, timeout=10.0, proc=None):
        """The program's top-level client window, found by _NET_WM_PID, once
        it is mapped (screenshots of an unmapped window fail). Woken by the
        server's map notices, so that the first frames are not missed."""
        pid_atom = self.atom("_NET_WM_PID")

        def ours(w):
            prop = w.get_full_property(pid_atom, Xatom.CARDINAL)
            return prop is not None and prop.value[0] == pid and self.is_viewable(w)

        watcher = display.Display(self.name)
        try:
            watcher.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
            watcher.sync()
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                try:
                    for w in self.windows():
                        if ours(w):
                            return w
                except error.BadWindow:
                    pass  # a window went away during the walk
                if proc is not None and proc.poll() is not None:
                    raise AssertionError(f"the program ended ({proc.returncode}) before its window appeared")
                select.select([watcher.fileno()], [], [], 0.05)
                while watcher.pending_events():
                    e = watcher.next_event()
                    if e.type == X.MapNotify:
                        w = self.display.create_resource_object("window", e.window.id)
                        try:
                            if ours(w):
                                return w
                        except error.BadWindow:
                            pass
        finally:
            watcher.close()
        raise AssertionError(f"no window with _NET_WM_PID {pid} within {timeout} s")

    def client_origin(self, window):
        """Where the window's client area is on the screen."""
        at = window.translate_coords(self.root, 0, 0)
        return -at.x, -at.y

    def visible_rect(self, window):
        """The on-screen part of the client area, in window coordinates."""
        x, y = self.client_origin(window)
        g = window.get_geometry()
        left, top = max(0, -x), max(0, -y)
        right, bottom = min(g.width, self.width - x), min(g.height, self.height - y)
        return left, top, right - left, bottom - top

    def is_viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except error.BadWindow:
            return False

    def send_close_request(self, window):
        """A WM_PROTOCOLS / WM_DELETE_WINDOW client message, as a window
        manager sends for the close box."""
        protocols = self.atom("WM_PROTOCOLS")
        message = xevent.ClientMessage(
            window=window, client_type=protocols,
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.display.sync()

    def focus(self, window):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()

    def ask_wm_to_activate(self, window):
        """_NET_ACTIVE_WINDOW, as a taskbar sends it: the window manager
        raises and focuses the window."""
        message = xevent.ClientMessage(window=window, client_type=self.atom("_NET_ACTIVE_WINDOW"),
                                       data=(32, [2, X.CurrentTime, 0, 0, 0]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.display.sync()

    def wait_for_focus(self, window, timeout=3.0):
        deadline = time.monotonic() + timeout
        while self.focused().id != window.id:
            assert time.monotonic() < deadline, "the window did not get the focus"
            time.sleep(0.01)

    def focused(self):
        return self.display.get_input_focus().focus


class HelperWindow:
    """Another X client's small window: takes the focus, ignores keys, and
    remembers close requests sent to it."""

    def __init__(self, server, x=0, y=0, size=64):
        self.display = display.Display(server.name)
        root = self.display.screen().root
        self.window = root.create_window(x, y, size, size, 0, self.display.screen().root_depth,
                                         X.InputOutput, X.CopyFromParent,
                                         background_pixel=self.display.screen().white_pixel,
                                         event_mask=X.StructureNotifyMask | X.FocusChangeMask)
        self.window.set_wm_name("helper")
        self.wm_protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.wm_delete = self.display.intern_atom("WM_DELETE_WINDOW")
        self.window.set_wm_protocols([self.wm_delete])
        self.window.set_wm_hints(flags=1, input=1)  # InputHint: accepts the focus
        # USPosition: a window manager keeps it where asked, off the program's window.
        self.window.set_wm_normal_hints(flags=1, x=x, y=y)
        self.window.map()
        self.display.sync()
        self.close_requests = 0
        self.wait_for(lambda e: e.type == X.MapNotify, 5.0, "the helper window to map")

    def pump(self):
        events = []
        while self.display.pending_events():
            e = self.display.next_event()
            if (e.type == X.ClientMessage and e.client_type == self.wm_protocols
                    and e.data[1][0] == self.wm_delete):
                self.close_requests += 1
            events.append(e)
        return events

    def wait_for(self, predicate, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if any(predicate(e) for e in self.pump()):
                return
            time.sleep(0.005)
        raise AssertionError(f"timed out waiting for {what}")

    def close(self):
        try:
            self.window.destroy()
            self.display.close()
        except Exception:
            pass


def _read_line(fd, timeout, what):
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise RuntimeError(f"timed out waiting for {what}")
        chunk = os.read(fd, 64)
        if not chunk:
            raise RuntimeError(f"no {what}: the writer closed")
        data += chunk
    return data.decode().strip()


# --- the program -------------------------------------------------------------

class Demo:
    """One run of the built program. Standard output and error go to files
    unless `stderr` is given."""

    def __init__(self, binary, env, stderr=None, workdir=None):
        self.workdir = Path(workdir or tempfile.mkdtemp(prefix="mosaic-run-"))
        self._out = open(self.workdir / "stdout", "w+b")
        self._err = None if stderr is not None else open(self.workdir / "stderr", "w+b")
        self.proc = _track(subprocess.Popen(
            [str(Path(binary).resolve())], env=env, cwd=self.workdir, stdin=subprocess.DEVNULL,
            stdout=self._out, stderr=stderr if stderr is not None else self._err,
            preexec_fn=_child_setup))
        self.pid = self.proc.pid

    def alive(self):
        return self.proc.poll() is None

    def wait(self, timeout):
        """The exit status (negative: the signal), or AssertionError."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program still runs after {timeout} s")

    def stdout(self):
        self._out.seek(0)
        return self._out.read().decode(errors="replace")

    def stderr(self):
        if self._err is None:
            return None
        self._err.seek(0)
        return self._err.read().decode(errors="replace")

    def close(self):
        stop(self.proc)
        self._out.close()
        if self._err:
            self._err.close()
        shutil.rmtree(self.workdir, ignore_errors=True)


def program_folder(binary, root, picture_bytes=None):
    """A copy of the program in root/bin, with picture_bytes (None: nothing)
    as its sprite/tavo120.png. Returns the copied binary."""
    bin_dir = Path(root) / "bin"
    (bin_dir / "sprite").mkdir(parents=True, exist_ok=True)
    shutil.copy2(binary, bin_dir / "mosaic")
    if picture_bytes is not None:
        (bin_dir / "sprite" / "tavo120.png").write_bytes(picture_bytes)
    return bin_dir / "mosaic"


# --- frames ------------------------------------------------------------------

# Screenshots are asked for with the 24 colour planes only, so the server
# leaves the fourth byte of each pixel 0; references are kept the same way.
PLANES = 0x00FFFFFF


def bgrx_bytes(frame, rect):
    x, y, w, h = rect
    return np.ascontiguousarray(frame[y:y + h, x:x + w]).tobytes()


@dataclass
class References:
    """The distinct frames the recording driver rendered for one picture,
    and which of them each of passes 1..18 shows."""
    folder: Path
    frames: list          # numpy H x W x 4, B G R 0
    pass_frame: dict      # pass number -> index into frames
    _matchers: dict = field(default_factory=dict)

    @classmethod
    def load(cls, folder):
        folder = Path(folder)
        names, pass_frame = [], {}
        for line in (folder / "passes.txt").read_text().split("\n"):
            if not line.strip():
                continue
            number, name = line.split()
            if name not in names:
                names.append(name)
            pass_frame[int(number)] = names.index(name)
        frames = []
        for name in names:
            rgb = np.asarray(Image.open(folder / name).convert("RGB"))
            bgrx = np.zeros(rgb.shape[:2] + (4,), np.uint8)
            bgrx[..., 0], bgrx[..., 1], bgrx[..., 2] = rgb[..., 2], rgb[..., 1], rgb[..., 0]
            frames.append(bgrx)
        return cls(folder, frames, pass_frame)

    def frame_of_pass(self, n):
        """Passes 1 and 2 come once; passes 3..18 repeat."""
        return self.pass_frame[n if n <= 2 else 3 + (n - 3) % 16]

    def expected_runs(self, count):
        """The first `count` distinct frames in showing order, as
        (frame index, passes it stays) with equal neighbours merged."""
        runs, n = [], 1
        while len(runs) < count + 1:
            f = self.frame_of_pass(n)
            if runs and runs[-1][0] == f:
                runs[-1][1] += 1
            else:
                runs.append([f, 1])
            n += 1
        return [tuple(r) for r in runs[:count]]

    def matcher(self, rect):
        """A function from screenshot bytes of `rect` to the index of the
        reference frame they equal exactly, or -1."""
        if rect not in self._matchers:
            exact = [bgrx_bytes(f, rect) for f in self.frames]
            by_crc = {}
            for i, data in enumerate(exact):
                by_crc.setdefault(zlib.crc32(data), []).append(i)

            def match(data):
                for i in by_crc.get(zlib.crc32(data), ()):
                    if exact[i] == data:
                        return i
                return -1
            self._matchers[rect] = match
        return self._matchers[rect]


@dataclass
class Capture:
    start: float
    end: float
    frame: int            # index into References.frames, -1: none matched
    raw: bytes = None     # kept only for frames that matched nothing


@dataclass
class Watch:
    """Screenshots of the window's visible part, each identified."""
    server: XServer
    window: object
    refs: References
    rect: tuple = None
    captures: list = field(default_factory=list)
    keep_unmatched: int = 3

    def __post_init__(self):
        self.began = time.monotonic()
        self.rect = self.rect or self.server.visible_rect(self.window)
        self._match = self.refs.matcher(self.rect)

    def grab(self):
        """One screenshot, or None when the window is gone."""
        x, y, w, h = self.rect
        start = time.monotonic()
        try:
            image = self.window.get_image(x, y, w, h, X.ZPixmap, PLANES)
        except (error.BadWindow, error.BadDrawable, error.BadMatch):
            return None
        end = time.monotonic()
        frame = self._match(image.data)
        kept = None
        if frame < 0:  # keep a few different ones to show
            kept_before = [c.raw for c in self.captures if c.raw is not None]
            if len(kept_before) < self.keep_unmatched and image.data not in kept_before:
                kept = image.data
        capture = Capture(start, end, frame, kept)
        self.captures.append(capture)
        return capture

    def run(self, seconds, until=None, interval=0.004):
        """Grabs for `seconds` or until until(capture) is true; stops early
        when the window goes away. Returns the last capture."""
        deadline = time.monotonic() + seconds
        last = None
        while time.monotonic() < deadline:
            capture = self.grab()
            if capture is None:
                return last
            last = capture
            if until and until(capture):
                return capture
            time.sleep(interval)
        return last

    def wait_for_first_frame(self, timeout=10.0):
        """Grabs until the window first shows a rendered frame. Before the
        program's first present the window holds whatever the server left
        there, so those grabs are dropped."""
        capture = self.run(timeout, until=lambda c: c.frame >= 0)
        if capture is None or capture.frame < 0:
            raise AssertionError(f"the window never showed a known frame within {timeout} s")
        self.captures = [c for c in self.captures if c.frame >= 0 or c.start >= capture.start]

    def wait_for_change(self, timeout=5.0, fresh=0.06):
        """Grabs until the frame changes, within `fresh` seconds of the last
        grab that still showed the old one: so the program has just presented
        and has most of its 150 ms sleep ahead. Returns the capture."""
        deadline = time.monotonic() + timeout
        previous = self.grab()
        while time.monotonic() < deadline and previous is not None:
            capture = self.grab()
            if capture is None:
                break
            if capture.frame != previous.frame and capture.end - previous.start <= fresh:
                return capture
            previous = capture
            time.sleep(0.002)
        raise AssertionError("saw no fresh frame change within %.1f s" % timeout)

    def unmatched(self):
        return [c for c in self.captures if c.frame < 0]

    def runs(self):
        """Consecutive captures of one frame merged: [frame, first, last, count]."""
        runs = []
        for c in self.captures:
            if runs and runs[-1][0] == c.frame:
                runs[-1][2] = c
                runs[-1][3] += 1
            else:
                runs.append([c.frame, c, c, 1])
        return runs


def write_mismatch(out_dir, name, actual_bgrx, rect, refs):
    """Writes actual, expected (the closest reference frame) and diff PNGs;
    returns a one-line account."""
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    x, y, w, h = rect
    actual = np.frombuffer(actual_bgrx, np.uint8).reshape(h, w, 4)[..., :3]
    best, best_count = None, None
    for i, f in enumerate(refs.frames):
        count = int(np.count_nonzero((f[y:y + h, x:x + w, :3] != actual).any(axis=2)))
        if best_count is None or count < best_count:
            best, best_count = i, count
    expected = refs.frames[best][y:y + h, x:x + w, :3]
    differs = (expected != actual).any(axis=2)
    diff = np.zeros((h, w, 3), np.uint8)
    diff[differs] = (255, 0, 255)
    Image.fromarray(actual[..., ::-1]).save(out_dir / f"{name}-actual.png")
    Image.fromarray(expected[..., ::-1]).save(out_dir / f"{name}-expected.png")
    Image.fromarray(diff).save(out_dir / f"{name}-diff.png")
    ys, xs = np.nonzero(differs)
    first = f"first at ({xs[0] + x}, {ys[0] + y})" if len(xs) else "none"
    return (f"{name}: {best_count} pixels differ from the closest reference frame "
            f"{refs.folder / ('frame-%02d.png' % best)}; {first}; images in {out_dir}")


# --- what the frames must do ---------------------------------------------------

PASS_SECONDS = 0.150
# A frame we did not see must have fallen in a pause of the grabs at least
# this fraction of the time it was due on screen.
MISSED_FRAME_COVER = 0.6


@dataclass
class SequenceReport:
    seen: list            # (frame, passes) for each expected distinct frame: True if seen
    per_pass: list        # seconds per pass, from consecutive changes
    positions: int        # expected distinct frames walked through, seen or not

    def median_pass(self):
        values = sorted(self.per_pass)
        return values[len(values) // 2] if values else None


def check_sequence(watch, out_dir, name, from_start=True):
    """Every screenshot must equal a reference frame, and the distinct frames
    must come in the routine's order: blank, copy 1, then the cycle. A frame
    may be missing only where the grabs paused for most of its time."""
    refs = watch.refs
    problems = []
    for i, c in enumerate([c for c in watch.unmatched() if c.raw is not None]):
        problems.append(write_mismatch(out_dir, f"{name}-unmatched{i}", c.raw, watch.rect, refs))
    if watch.unmatched():
        raise AssertionError(f"{len(watch.unmatched())} of {len(watch.captures)} screenshots "
                             "match no reference frame:\n  " + "\n  ".join(problems))
    runs = watch.runs()
    if not runs:
        raise AssertionError("no screenshots")
    expected = refs.expected_runs(len(runs) * 20 + 40)
    if from_start:
        # From the moment the window was found: the blank frame first, unless
        # the grabs paused over it (and maybe copy 1).
        k = next((k for k in range(3) if expected[k][0] == runs[0][0]), None)
        pause = runs[0][1].end - watch.began
        due = sum(p for _, p in expected[:k or 0]) * PASS_SECONDS
        if k is None or pause < MISSED_FRAME_COVER * due:
            raise AssertionError(f"the first frame seen is frame {runs[0][0]}, not the blank one")
        return _walk(runs, expected, k)
    # Begun mid-animation: most frames come twice a cycle, so try each place
    # the first one stands.
    starts = [p for p in range(18) if expected[p][0] == runs[0][0]]
    failures = []
    for start in starts:
        try:
            return _walk(runs, expected, start)
        except AssertionError as failure:
            failures.append(str(failure))
    raise AssertionError("; or ".join(failures) or f"frame {runs[0][0]} is not in the animation")


def _walk(runs, expected, pos):
    first = pos
    seen = {pos}
    per_pass = []
    order = [runs[0][0]]
    entered = None  # when the frame of `prev` came, if that change was seen directly
    for i in range(1, len(runs)):
        prev, run = runs[i - 1], runs[i]
        order.append(run[0])
        k = next((k for k in range(1, 17) if expected[pos + k][0] == run[0]), None)
        if k is None:
            raise AssertionError(
                f"frame {run[0]} came after frame {prev[0]}; expected {expected[pos + 1][0]} "
                f"next. Frames seen in order: {order}")
        skipped = expected[pos + 1:pos + k]
        pause = run[1].end - prev[2].start
        due = sum(p for _, p in skipped) * PASS_SECONDS
        if skipped and pause < MISSED_FRAME_COVER * due:
            raise AssertionError(
                f"frames {[f for f, _ in skipped]} between {prev[0]} and {run[0]} were never "
                f"shown: the grabs paused only {pause * 1000:.0f} ms of their {due * 1000:.0f} ms. "
                f"Frames seen in order: {order}")
        change = (prev[2].start + run[1].end) / 2
        if entered is not None and not skipped:
            per_pass.append((change - entered) / expected[pos][1])
        entered = change if not skipped else None
        pos += k
        seen.add(pos)
    return SequenceReport([(f, p, j in seen) for j, (f, p) in enumerate(expected[:pos + 1]) if j >= first],
                          per_pass, pos + 1 - first)
