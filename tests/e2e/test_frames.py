"""The real program in a real X window shows exactly the frames the recording
driver renders, in the routine's order, one about every 150 ms."""

import pytest

import harness

CYCLE_SECONDS = 16 * harness.PASS_SECONDS
CYCLES = 3
FULL = (0, 0, 1024, 768)


@pytest.mark.parametrize("picture", ["shipped", "alpha", "grey", "large"])
def test_screenshots_equal_the_recorded_frames_in_order(picture, build, picture_bytes, references,
                                                        xserver, demo, out_dir, tmp_path):
    refs = references(picture)
    refs.matcher(FULL)  # ready before the first frames go by
    # Blank, copy 1, then copies 2..9 and back down to 2; numbered by first
    # showing, and all different, or a frame out of order could pass unseen.
    assert [refs.pass_frame[p] for p in range(1, 19)] == list(range(10)) + list(range(9, 1, -1))
    assert len(refs.frames) == 10, "the picture's copies are not all different"
    assert not refs.frames[0].any(), "the first frame is not black"

    binary = build.mosaic
    if picture != "shipped":
        binary = harness.program_folder(build.mosaic, tmp_path, picture_bytes[picture])
    server = xserver(1920, 1080)
    run = demo(server.env(), binary=binary)
    window = server.window_of(run.pid, proc=run.proc)
    watch = harness.Watch(server, window, refs, rect=FULL)
    watch.wait_for_first_frame()
    watch.run(CYCLES * CYCLE_SECONDS + 0.6)
    assert run.alive(), "the program ended by itself"

    report = harness.check_sequence(watch, out_dir, picture)
    cycles_watched = (report.positions - 2) / 14
    assert cycles_watched >= CYCLES - 0.5, f"only {cycles_watched:.1f} cycles shown"
    # Every frame of the cycle several times, though a stalled grab may
    # miss one now and then.
    for frame in range(2, 10):
        due = sum(1 for f, _, _ in report.seen if f == frame)
        shown = sum(1 for f, _, seen in report.seen if f == frame and seen)
        assert shown >= 2 and shown >= 0.6 * due, f"frame {frame} seen {shown} of {due} times"
    median = report.median_pass()
    assert median is not None and 0.120 <= median <= 0.260, f"median pass {median}"
    missed = sum(1 for *_, seen in report.seen if not seen)
    print(f"{picture}: {len(watch.captures)} screenshots, {report.positions} frames due, "
          f"{missed} missed, median pass {median * 1000:.0f} ms")

    server.tap("Escape")
    assert run.wait(5) == 0
    assert run.stdout() == "" and run.stderr() == ""
