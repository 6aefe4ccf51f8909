"""Keys pressed through XTEST, as a person would: Escape ends the program at
its next loop test, whether tapped or held; other keys do nothing; an Escape
followed within the same pass by a switch to another program's window is
dropped."""

import subprocess
import time

import pytest
from Xlib import X
from Xlib.ext import xtest

import harness

FULL = (0, 0, 1024, 768)


def start_watching(server, demo, refs):
    run = demo(server.env())
    window = server.window_of(run.pid, proc=run.proc)
    watch = harness.Watch(server, window, refs, rect=FULL)
    watch.wait_for_first_frame()
    return run, window, watch


def new_frames_after(watch, capture):
    """The distinct frames the window showed after `capture`'s."""
    frames = []
    for c in watch.captures:
        if c.start > capture.end and c.frame != capture.frame and c.frame not in frames:
            frames.append(c.frame)
    return frames


@pytest.fixture
def shipped(references):
    refs = references("shipped")
    refs.matcher(FULL)
    return refs


@pytest.mark.parametrize("wm", [False, True], ids=["no-wm", "openbox"])
def test_escape_ends_the_program_at_the_next_loop_test(wm, shipped, xserver, demo, out_dir):
    server = xserver(wm=wm)
    run, window, watch = start_watching(server, demo, shipped)
    watch.run(0.5)
    # Right after a present the routine sleeps 150 ms before it looks at
    # the keys again: Escape now must end it without another frame.
    changed = watch.wait_for_change()
    server.tap("Escape")
    pressed = time.monotonic()
    watch.run(3.0, until=lambda c: not run.alive())
    assert run.wait(3.0) == 0
    ended = time.monotonic() - pressed
    harness.check_sequence(watch, out_dir, "escape", from_start=True)
    # One more frame is allowed for a grab that saw the change late.
    assert len(new_frames_after(watch, changed)) <= 1, f"frames {new_frames_after(watch, changed)} came after Escape"
    assert ended < 1.5, f"ended {ended:.3f} s after Escape"
    assert not server.is_viewable(window)
    assert run.stdout() == "" and run.stderr() == ""
    print(f"ended {ended * 1000:.0f} ms after Escape")


def test_escape_held_for_a_second_ends_the_program_once(shipped, xserver, demo, out_dir):
    server = xserver()
    run, window, watch = start_watching(server, demo, shipped)
    watch.run(0.5)
    changed = watch.wait_for_change()
    server.key_down("Escape")
    pressed = time.monotonic()
    try:
        watch.run(1.0, until=lambda c: not run.alive())
        try:  # the window goes a moment before the process
            run.proc.wait(timeout=max(0.01, 1.0 - (time.monotonic() - pressed)))
        except subprocess.TimeoutExpired:
            pass
        ended_while_held = not run.alive()
        time.sleep(max(0.0, 1.0 - (time.monotonic() - pressed)))
    finally:
        server.key_up("Escape")
    assert ended_while_held, "the program still ran with Escape held"
    assert run.wait(3.0) == 0
    assert len(new_frames_after(watch, changed)) <= 1, f"frames {new_frames_after(watch, changed)} came after Escape"
    harness.check_sequence(watch, out_dir, "held", from_start=True)
    assert run.stdout() == "" and run.stderr() == ""


OTHER_KEYS = ["a", "q", "x", "Return", "space", "Left", "Right", "Up", "Down", "Tab", "F4", "BackSpace"]


def test_other_keys_change_nothing(shipped, xserver, demo, out_dir):
    server = xserver()
    run, window, watch = start_watching(server, demo, shipped)
    for name in OTHER_KEYS:
        server.tap(name)
        watch.run(0.12)
    server.chord("Control_L", "c")
    server.chord("Alt_L", "F4")  # no window manager: nobody makes this a close request
    watch.run(0.6)
    assert run.alive()
    report = harness.check_sequence(watch, out_dir, "other-keys", from_start=True)
    assert report.positions >= 12, "the animation did not go on"

    server.tap("Escape")
    assert run.wait(3.0) == 0
    assert run.stdout() == "" and run.stderr() == ""


@pytest.mark.parametrize("wm", [False, True], ids=["no-wm", "openbox"])
def test_escape_then_focus_to_another_window_in_the_same_pass_is_dropped(wm, shipped, xserver, demo,
                                                                          out_dir):
    server = xserver(wm=wm)
    # Away from the client area at (448, 156), so screenshots stay whole.
    other = harness.HelperWindow(server, x=10, y=10)
    other_here = server.display.create_resource_object("window", other.window.id)
    try:
        run, window, watch = start_watching(server, demo, shipped)
        watch.run(0.5)
        assert server.focused().id == window.id, "the program's window does not have the focus"
        watch.wait_for_change()
        # One batch on one connection, so the server takes it in this order:
        # the key reaches the program's window, then the focus moves (at
        # once, or through the window manager), well inside the routine's
        # 150 ms sleep.
        code = server.keycode("Escape")
        xtest.fake_input(server.display, X.KeyPress, code)
        xtest.fake_input(server.display, X.KeyRelease, code)
        if wm:
            server.ask_wm_to_activate(other_here)
        else:
            other_here.set_input_focus(X.RevertToParent, X.CurrentTime)
        server.display.sync()
        watch.run(1.2)
        assert run.alive(), "the Escape before the focus switch ended the program"
        assert server.focused().id == other.window.id
        report = harness.check_sequence(watch, out_dir, "focus", from_start=True)
        assert report.positions >= 8

        # Back to the program: a later Escape ends it.
        if wm:
            server.ask_wm_to_activate(window)
        else:
            server.focus(window)
        server.wait_for_focus(window)
        watch.run(0.4)
        assert run.alive()
        server.tap("Escape")
        assert run.wait(3.0) == 0
    finally:
        other.close()
