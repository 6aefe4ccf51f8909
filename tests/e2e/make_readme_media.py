#!/usr/bin/python3
"""Makes docs/mosaic-demo.png, the README's animated picture (APNG), from
screenshots of the real program in an X server of its own: one whole cycle
of the animation, looping, each frame shown for as many 150 ms passes as the
program shows it.

Usage: tests/e2e/make_readme_media.py [--build-dir build/release] [--out docs/mosaic-demo.png]
(scripts/test-e2e builds what it needs; so does scripts/run-demo.)
"""

import argparse
import sys
import time
from pathlib import Path

import numpy as np
from PIL import Image

sys.path.insert(0, str(Path(__file__).parent))
import harness  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
# Distinct frames in one cycle: copies 2..9 and back down to 3 (copy 2 and
# copy 9 each stay for two passes).
CYCLE_FRAMES = 14


def distinct_screenshots(server, window, seconds):
    """[(bytes, first seen, last seen)] for each change of the picture."""
    shots = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        data = window.get_image(0, 0, 1024, 768, harness.X.ZPixmap, harness.PLANES).data
        now = time.monotonic()
        if shots and shots[-1][0] == data:
            shots[-1][2] = now
        else:
            shots.append([data, now, now])
        time.sleep(0.003)
    return shots


def one_cycle(shots):
    """The frames of the first whole cycle and how many passes each stayed,
    or None when a stalled grab missed one."""
    start = 2  # after the blank frame and copy 1
    if len(shots) < start + CYCLE_FRAMES + 1:
        return None
    cycle = [s[0] for s in shots[start:start + CYCLE_FRAMES]]
    # Up and back down: copies 3..8 twice, copies 2 and 9 once, then copy 2
    # again.
    mirrored = all(cycle[k] == cycle[CYCLE_FRAMES - k] for k in range(1, CYCLE_FRAMES // 2))
    if not mirrored or len(set(cycle)) != 8 or shots[start + CYCLE_FRAMES][0] != cycle[0]:
        return None
    # As the cycle repeats, copy 2 ends one cycle and begins the next, and
    # copy 9 turns it round: each stays two passes.
    passes = [2 if k in (0, CYCLE_FRAMES // 2) else 1 for k in range(CYCLE_FRAMES)]
    return cycle, passes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", default=str(REPO / "build" / "release"))
    parser.add_argument("--out", default=str(REPO / "docs" / "mosaic-demo.png"))
    args = parser.parse_args()
    binary = Path(args.build_dir) / "bin" / "mosaic"

    for attempt in range(3):
        server = harness.XServer(1024, 768)  # the window fills the screen
        run = harness.Demo(binary, server.env())
        try:
            window = server.window_of(run.pid, proc=run.proc)
            shots = distinct_screenshots(server, window, 6.0)
        finally:
            run.close()
            server.close()
        found = one_cycle(shots)
        if found:
            break
        print(f"attempt {attempt + 1}: a grab missed a frame; again", file=sys.stderr)
    else:
        sys.exit("could not see one whole cycle")

    frames, passes = found
    pictures = [Image.fromarray(np.frombuffer(f, np.uint8).reshape(768, 1024, 4)[..., 2::-1].copy())
                for f in frames]
    out = Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    pictures[0].save(out, format="PNG", save_all=True, append_images=pictures[1:],
                     duration=[p * 150 for p in passes], loop=0, optimize=True)
    print(f"{out}: {len(frames)} frames, passes {passes}, {out.stat().st_size // 1024} KiB")


if __name__ == "__main__":
    main()
