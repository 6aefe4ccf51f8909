#!/usr/bin/python3
"""One full run of the demo under valgrind's memcheck, in an X server of its
own: set-up, a few passes of the animation, then Escape. Run through
scripts/memcheck; needs Debian's /usr/bin/python3.

Fails on any memcheck error (invalid read or write, use of uninitialised
values, bad free, ...), on any definitely or indirectly lost block that the
committed suppressions (memcheck.supp: what SDL and the X libraries leave
behind by themselves) do not cover, when Escape does not end the program
with status 0, or when the program writes on stdout or stderr.
"""

import argparse
import re
import sys
import time
import zlib
from pathlib import Path

from Xlib import X

import xsession as xs

HERE = Path(__file__).resolve().parent


def wait_for_frames(dpy, win, proc, changes, timeout):
    """Watches the window until its picture has changed `changes` times."""
    deadline = time.monotonic() + timeout
    last, seen = None, 0
    while seen < changes:
        if time.monotonic() > deadline:
            raise RuntimeError(f"only {seen} frame changes within {timeout} s")
        if proc.poll() is not None:
            raise RuntimeError(f"the program ended during the run, status {proc.returncode}")
        crc = zlib.crc32(win.get_image(0, 0, xs.CLIENT_W, xs.CLIENT_H, X.XYPixmap, 0x808080).data)
        if last is not None and crc != last:
            seen += 1
        last = crc
        time.sleep(0.03)
    return seen


def summary(log):
    def number(pattern):
        m = re.search(pattern, log)
        return int(m.group(1).replace(",", "")) if m else None
    return {
        "errors": number(r"ERROR SUMMARY: ([\d,]+) errors"),
        "definitely lost bytes": number(r"definitely lost: ([\d,]+) bytes"),
        "indirectly lost bytes": number(r"indirectly lost: ([\d,]+) bytes"),
        "possibly lost bytes": number(r"possibly lost: ([\d,]+) bytes"),
        "still reachable bytes": number(r"still reachable: ([\d,]+) bytes"),
        "suppressed bytes": number(r"suppressed: ([\d,]+) bytes"),
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=str(xs.ROOT / "build" / "release" / "bin" / "mosaic"))
    parser.add_argument("--changes", type=int, default=40, help="frame changes to watch before Escape")
    args = parser.parse_args()
    workdir = xs.new_workdir("memcheck")
    log_path = workdir / "valgrind.log"
    command = ["valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite,indirect",
               "--errors-for-leak-kinds=definite,indirect", "--num-callers=40", "--error-exitcode=99",
               "--child-silent-after-fork=yes",
               f"--suppressions={HERE / 'memcheck.supp'}", "--gen-suppressions=all",
               f"--log-file={log_path}", args.program]
    server = xs.XServer(workdir)
    proc = None
    failures = []
    started = time.monotonic()
    try:
        dpy = server.connect()
        proc = xs.start_program(server, command, workdir)
        win = xs.find_window(dpy, proc.pid, timeout=600)
        window_at = time.monotonic() - started
        wait_for_frames(dpy, win, proc, args.changes, timeout=600)
        status = xs.end_with_escape(dpy, xs.Keyboard(dpy), win, proc, timeout=300)
        if status is None:
            failures.append("Escape did not end the program within 300 s")
        elif status == 99:
            failures.append("memcheck reported errors or leaks")
        elif status != 0:
            failures.append(f"the program ended with status {status}")
    finally:
        xs.stop(proc)
        server.close()
    log = log_path.read_text(errors="replace")
    numbers = summary(log)
    print("memcheck:")
    print(f"  window after {window_at:.1f} s, whole run {time.monotonic() - started:.1f} s")
    for key, value in numbers.items():
        print(f"  {key}: {value}")
    print(f"  log: {log_path}")
    if numbers["errors"] != 0:
        failures.append(f"{numbers['errors']} memcheck errors")
    for kind in ("definitely lost bytes", "indirectly lost bytes"):
        if numbers[kind] not in (0, None):
            failures.append(f"{kind}: {numbers[kind]}")
    if numbers["errors"] is None:
        failures.append("no memcheck summary in the log")
    for stream in ("program.out", "program.err"):
        text = (workdir / stream).read_bytes()
        if text:
            failures.append(f"the program wrote on {stream[-3:]}: {text[:200]!r}")
    if failures:
        print("memcheck FAILED:\n  " + "\n  ".join(failures))
        print("\n".join(log.splitlines()[-80:]))
        sys.exit(1)
    print("memcheck passed")


if __name__ == "__main__":
    main()
