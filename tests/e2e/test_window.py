"""The window: its caption, where its client area lands on screens of three
sizes with and without a window manager, that it cannot be resized, and that
its on-screen part shows the rendered frames."""

import time

import pytest
from Xlib import Xatom
from Xlib.Xutil import PMaxSize, PMinSize

import harness

SCREENS = [(1920, 1080, (448, 156)), (1024, 768, (0, 0)), (800, 600, (-112, -84))]
# openbox first places the frame, then the program moves the client area
# once it knows the frame's borders.
SETTLE_SECONDS = 3.0


@pytest.mark.parametrize("wm", [False, True], ids=["no-wm", "openbox"])
@pytest.mark.parametrize("width,height,origin", SCREENS, ids=[f"{w}x{h}" for w, h, _ in SCREENS])
def test_window_caption_place_size_and_frames(width, height, origin, wm, references, xserver, demo,
                                               out_dir):
    expected_rect = (max(0, -origin[0]), max(0, -origin[1]), min(1024, width), min(768, height))
    refs = references("shipped")
    refs.matcher(expected_rect)  # ready before the first frames go by
    server = xserver(width, height, wm)
    run = demo(server.env())
    window = server.window_of(run.pid, proc=run.proc)

    net_name = window.get_full_property(server.atom("_NET_WM_NAME"), server.atom("UTF8_STRING"))
    assert net_name is not None and net_name.value.decode() == harness.CAPTION
    assert window.get_full_property(server.atom("WM_NAME"), Xatom.STRING).value.decode() == harness.CAPTION

    geometry = window.get_geometry()
    assert (geometry.width, geometry.height) == (harness.CLIENT_W, harness.CLIENT_H)
    hints = window.get_wm_normal_hints()
    assert hints.flags & PMinSize and hints.flags & PMaxSize
    assert (hints.min_width, hints.min_height) == (harness.CLIENT_W, harness.CLIENT_H)
    assert (hints.max_width, hints.max_height) == (harness.CLIENT_W, harness.CLIENT_H)

    if wm:
        deadline = time.monotonic() + SETTLE_SECONDS
        while server.client_origin(window) != origin and time.monotonic() < deadline:
            time.sleep(0.02)
        time.sleep(0.3)  # and it stays there
    assert server.client_origin(window) == origin

    rect = server.visible_rect(window)
    assert rect == expected_rect
    watch = harness.Watch(server, window, refs, rect=rect)
    watch.wait_for_first_frame()
    watch.run(1.5)
    report = harness.check_sequence(watch, out_dir, "window", from_start=not wm)
    assert report.positions >= 6, "the animation did not run"
    assert server.client_origin(window) == origin
    assert run.alive()
