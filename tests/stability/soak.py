#!/usr/bin/python3
"""Soak run: the real demo in an X server of its own for N minutes, under key
storms, focus switches to another client and close requests, watched from
outside. Run through scripts/soak; needs Debian's /usr/bin/python3.

Recorded each second: resident memory (VmRSS) and open descriptors
(/proc/PID/fd). Recorded all the time: screenshots of the window. The
animation plays eight distinct frames back and forth (finest blocks to
coarsest and back, ~2.5 s a pass); the warm-up's screenshots give their
order, the rest of the run is checked against it.

Fails when, after the warm-up:
  - memory grows beyond the allowance (last quarter against first quarter),
  - the descriptor count changes,
  - a frame appears that is not one of the eight,
  - the order skips a frame while the screenshots kept up, or one frame stays
    on screen for more than a second, or a pass takes more than twice the
    usual time,
  - the program ends before Escape, or Escape does not end it with status 0,
  - the program writes anything on stdout or stderr.
"""

import argparse
import os
import random
import statistics
import sys
import threading
import time
import zlib

import numpy as np
from Xlib import X

import xsession as xs

WARM_UP_S = 20.0
SAMPLE_EVERY_S = 1.0
GRAB_EVERY_S = 0.015
TOP_BITS = 0x808080            # the top bit of red, green and blue
RSS_ALLOWANCE_KIB = 2048       # last quarter's median over first quarter's
FRAME_HELD_MAX_S = 1.0         # the longest frame is shown twice: ~0.3 s
SHORTEST_FRAME_S = 0.12        # 150 ms of sleep, less what the server may delay a present
STORM_KEYS = ([chr(c) for c in range(ord("a"), ord("z") + 1)] + [str(d) for d in range(10)] +
              ["space", "Return", "Tab", "BackSpace", "Left", "Right", "Up", "Down", "Home", "End",
               "F1", "F2", "F5", "F10", "F12", "Shift_L", "Control_L", "Alt_L", "Delete", "Insert"])


def proc_status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"{field} missing")


def open_fds(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


class FrameSampler(threading.Thread):
    """Watches the window from its own connection. Often (every GRAB_EVERY_S):
    the top bit of each colour channel, cheap enough to see every frame, as
    (request sent, reply in, crc). Twice a second: every bit of every
    pixel, as (time, crc), to tell a damaged frame from the eight."""

    def __init__(self, server, window_id):
        super().__init__(daemon=True)
        self.dpy = server.connect()
        self.win = self.dpy.create_resource_object("window", window_id)
        self.samples = []          # (sent, received, crc of the top bits)
        self.full = []             # (time, crc of the whole frame)
        self.planes = {}           # crc -> top-bit planes, for classification
        self.stop_event = threading.Event()
        self.error = None

    def run(self):
        try:
            next_full = time.monotonic()
            while not self.stop_event.is_set():
                sent = time.monotonic()
                data = self.win.get_image(0, 0, xs.CLIENT_W, xs.CLIENT_H, X.XYPixmap, TOP_BITS).data
                received = time.monotonic()
                crc = zlib.crc32(data)
                self.samples.append((sent, received, crc))
                if crc not in self.planes and len(self.planes) < 64:
                    self.planes[crc] = np.frombuffer(data, np.uint8).reshape(3, xs.CLIENT_H, -1)
                if received >= next_full:
                    image = self.win.get_image(0, 0, xs.CLIENT_W, xs.CLIENT_H, X.ZPixmap, 0xFFFFFFFF).data
                    self.full.append((received, zlib.crc32(image)))
                    next_full = received + 0.5
                left = GRAB_EVERY_S - (time.monotonic() - sent)
                if left > 0:
                    time.sleep(left)
        except Exception as e:  # the window went away: reported by the main loop
            self.error = e


def coarseness(planes):
    """Fewer changes along the rows means bigger blocks."""
    bits = np.unpackbits(planes, axis=2)
    return -int(np.count_nonzero(bits[:, :, 1:] != bits[:, :, :-1]))


def learn_order(sequence, planes):
    """The frames in their back-and-forth order, finest first, from a run of
    the animation: each frame is next to two others, the two ends to one.
    None if what was seen is not such a path of eight."""
    runs = [c for i, c in enumerate(sequence) if i == 0 or sequence[i - 1] != c]
    neighbours = {}
    for a, b in zip(runs, runs[1:]):
        neighbours.setdefault(a, set()).add(b)
        neighbours.setdefault(b, set()).add(a)
    ends = [c for c, n in neighbours.items() if len(n) == 1]
    if len(neighbours) != 8 or len(ends) != 2 or any(len(n) > 2 for n in neighbours.values()):
        return None
    order = [ends[0]]
    while len(order) < 8:
        following = neighbours[order[-1]] - set(order)
        if len(following) != 1:
            return None
        order.append(following.pop())
    # The coarse end (80-pixel blocks) against the fine one (10-pixel blocks).
    return order if coarseness(planes[order[0]]) < coarseness(planes[order[-1]]) else order[::-1]


def analyse_frames(sampler, warm_end, failures, workdir):
    samples, planes = sampler.samples, sampler.planes
    late = [s for s in samples if s[0] >= warm_end]
    if len(late) < 2:
        failures.append("no screenshots after the warm-up")
        return {}
    warm = [c for sent, _, c in samples if warm_end - 8.0 <= sent < warm_end]
    learned = learn_order(warm, planes)
    # The first frame (0.9) shows once at the start; after that, eight.
    full_seen = {c for t, c in sampler.full if t >= warm_end - WARM_UP_S / 2}
    full_late = [c for t, c in sampler.full if t >= warm_end]
    report = {"screenshots (top bits, whole)": (len(late), len(full_late)),
              "distinct frames (top bits, whole)": (len({c for _, _, c in late}), len(set(full_late)))}
    if learned is None:
        failures.append(f"the warm-up's last 8 s did not show eight frames back and forth "
                        f"({len(set(warm))} distinct)")
        return report
    rank = {c: i for i, c in enumerate(learned)}  # 0 finest ... 7 coarsest
    unknown = {c for _, _, c in late if c not in rank}
    if unknown or len(full_seen) > 8:
        failures.append(f"frames that are none of the eight appeared: {len(unknown)} by their top bits, "
                        f"{len(full_seen)} distinct whole frames")
        return report

    # Runs of one frame: [rank, first grab sent, first grab in, last grab
    # sent, last grab in, longest wait between two grabs].
    runs = []
    for sent, received, c in late:
        if runs and runs[-1][0] == rank[c]:
            runs[-1][5] = max(runs[-1][5], sent - runs[-1][3])
            runs[-1][3:5] = [sent, received]
        else:
            runs.append([rank[c], sent, received, sent, received, 0.0])
    with open(workdir / "frames.tsv", "w") as f:
        f.write("first_seen_s\tlast_seen_s\trank\n")
        for r in runs:
            f.write(f"{r[1] - late[0][0]:.3f}\t{r[4] - late[0][0]:.3f}\t{r[0]}\n")
    gaps = [b[1] - a[1] for a, b in zip(late, late[1:])]
    skipped_program, skipped_sampler, held = 0, 0, 0
    for a, b in zip(runs, runs[1:]):
        if abs(a[0] - b[0]) != 1:
            # A frame in between was on screen only after the last grab of
            # `a` was sent and before the first grab of `b` came back.
            if b[2] - a[3] < SHORTEST_FRAME_S:
                skipped_program += 1
            else:
                skipped_sampler += 1
    for r in runs[1:-1]:
        # A stall of the screenshots could span a whole pass and land on the
        # same frame again: only runs watched throughout count.
        if r[4] - r[1] > FRAME_HELD_MAX_S and r[5] < SHORTEST_FRAME_S:
            held += 1
    # A pass ends each time the coarsest frame gives way to the next finer one.
    turns = [b[1] for a, b in zip(runs, runs[1:]) if a[0] == 7 and b[0] < 7]
    periods = [b - a for a, b in zip(turns, turns[1:])]
    report.update({"screenshot interval ms (median, max)":
                   (round(statistics.median(gaps) * 1000, 1), round(max(gaps) * 1000, 1)),
                   "passes": len(turns), "frames skipped by the program": skipped_program,
                   "frames unseen during screenshot stalls": skipped_sampler,
                   f"frames held over {FRAME_HELD_MAX_S} s": held})
    if periods:
        median = statistics.median(periods)
        report["pass period s (median, max)"] = (round(median, 3), round(max(periods), 3))
        long_passes = [p for p in periods if p > 2 * median]
        report["passes over twice the median"] = len(long_passes)
        if long_passes:
            failures.append(f"{len(long_passes)} passes took over twice the median {median:.2f} s")
    span = late[-1][0] - late[0][0]
    if len(turns) < span / 4.0:
        failures.append(f"only {len(turns)} passes in {span:.0f} s")
    if skipped_program:
        failures.append(f"{skipped_program} frames skipped while the screenshots kept up")
    if held:
        failures.append(f"{held} frames stayed on screen over {FRAME_HELD_MAX_S} s")
    return report


def analyse_memory(metrics, warm_end, failures):
    late = [(t, rss, fds) for t, rss, fds in metrics if t >= warm_end]
    if len(late) < 8:
        failures.append("too few memory samples after the warm-up")
        return {}
    quarter = len(late) // 4
    first = statistics.median(r for _, r, _ in late[:quarter])
    last = statistics.median(r for _, r, _ in late[-quarter:])
    ts = np.array([t for t, _, _ in late]) / 60.0
    slope = float(np.polyfit(ts, np.array([r for _, r, _ in late], float), 1)[0])
    fds = sorted({f for _, _, f in late})
    report = {"RSS KiB (warm-up end, first quarter, last quarter, max)":
              (late[0][1], first, last, max(r for _, r, _ in late)),
              "RSS trend KiB/min": round(slope, 1), "open descriptors": fds}
    if last - first > RSS_ALLOWANCE_KIB:
        failures.append(f"resident memory grew {last - first:.0f} KiB (allowance {RSS_ALLOWANCE_KIB})")
    if len(fds) != 1:
        failures.append(f"open descriptors changed: {fds}")
    return report


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("minutes", type=float)
    parser.add_argument("--program", default=str(xs.ROOT / "build" / "release" / "bin" / "mosaic"))
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    duration = args.minutes * 60.0
    if duration <= WARM_UP_S + 30:
        sys.exit("a soak needs more than 50 s")
    rng = random.Random(args.seed)
    workdir = xs.new_workdir("soak")
    server = xs.XServer(workdir)
    proc = idle = sampler = None
    failures, counts = [], {"key storms": 0, "keys": 0, "held keys": 0, "focus switches": 0,
                            "close requests": 0}
    metrics = []
    try:
        dpy = server.connect()
        keyboard = xs.Keyboard(dpy)
        proc = xs.start_program(server, [args.program], workdir)
        win = xs.find_window(dpy, proc.pid, timeout=30)
        idle = xs.IdleClient(server, dpy)
        start = time.monotonic()
        warm_end = start + WARM_UP_S
        sampler = FrameSampler(server, win.id)
        sampler.start()

        next_sample = start
        next_action = start + 2.0
        away_until = None
        while time.monotonic() - start < duration:
            now = time.monotonic()
            if proc.poll() is not None:
                failures.append(f"the program ended on its own after {now - start:.0f} s, status {proc.returncode}")
                break
            if sampler.error is not None:
                failures.append(f"screenshots failed: {sampler.error!r}")
                break
            if now >= next_sample:
                metrics.append((now, proc_status_kib(proc.pid, "VmRSS"), open_fds(proc.pid)))
                next_sample += SAMPLE_EVERY_S
            if away_until is not None and now >= away_until:
                xs.focus(dpy, win)
                counts["focus switches"] += 1
                away_until = None
            if now >= next_action:
                action = rng.choice(["storm", "storm", "focus", "close"])
                if action == "storm" or (action == "focus" and away_until is not None):
                    storm(keyboard, rng, counts)
                elif action == "focus":
                    xs.focus(dpy, idle.window)
                    counts["focus switches"] += 1
                    away_until = now + rng.uniform(0.5, 3.0)
                else:
                    xs.send_close_request(dpy, win)
                    counts["close requests"] += 1
                next_action = time.monotonic() + rng.uniform(0.5, 3.0)
            time.sleep(0.01)

        sampler.stop_event.set()
        sampler.join(timeout=5)
        elapsed = time.monotonic() - start
        status = None
        if proc.poll() is None:
            status = xs.end_with_escape(dpy, keyboard, win, proc, timeout=10)
            if status is None:
                failures.append("Escape did not end the program within 10 s")
            elif status != 0:
                failures.append(f"Escape ended the program with status {status}")
        for stream in ("program.out", "program.err"):
            text = (workdir / stream).read_bytes()
            if text:
                failures.append(f"the program wrote on {stream[-3:]}: {text[:200]!r}")

        report = {"minutes": round(elapsed / 60, 2), "exit status after Escape": status}
        report.update(counts)
        report.update(analyse_memory(metrics, warm_end, failures))
        report.update(analyse_frames(sampler, warm_end, failures, workdir))
        print("soak:")
        for key, value in report.items():
            print(f"  {key}: {value}")
        with open(workdir / "metrics.tsv", "w") as f:
            f.write("seconds\trss_kib\tfds\n")
            for t, rss, fds in metrics:
                f.write(f"{t - start:.1f}\t{rss}\t{fds}\n")
        print(f"  samples: {workdir / 'metrics.tsv'}")
    finally:
        xs.stop(proc)
        if idle:
            idle.close()
        server.close()
    if failures:
        print("soak FAILED:\n  " + "\n  ".join(failures))
        sys.exit(1)
    print("soak passed")


def storm(keyboard, rng, counts):
    """A burst of taps a few ms apart, sometimes one key held into auto-repeat."""
    counts["key storms"] += 1
    for _ in range(rng.randint(20, 80)):
        name = rng.choice(STORM_KEYS)
        keyboard.press(name)
        keyboard.release(name)
        keyboard.dpy.sync()
        counts["keys"] += 1
        time.sleep(0.003)
    if rng.random() < 0.3:
        counts["held keys"] += 1
        keyboard.tap(rng.choice(STORM_KEYS), hold=rng.uniform(0.7, 1.5))


if __name__ == "__main__":
    main()
