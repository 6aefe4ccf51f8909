"""A close request from the window manager only notes the request: the
window stays mapped and the animation goes on until Escape."""

import pytest

import harness

FULL = (0, 0, 1024, 768)


def start_watching(server, demo, references):
    refs = references("shipped")
    refs.matcher(FULL)
    run = demo(server.env())
    window = server.window_of(run.pid, proc=run.proc)
    watch = harness.Watch(server, window, refs, rect=FULL)
    watch.wait_for_first_frame()
    watch.run(0.4)
    return run, window, watch


def expect_running_on(server, run, window, watch, out_dir, name):
    before = len(watch.runs())
    watch.run(1.2)
    assert run.alive(), "the close request ended the program"
    assert server.is_viewable(window), "the window is no longer mapped"
    harness.check_sequence(watch, out_dir, name, from_start=True)
    assert len(watch.runs()) - before >= 5, "the animation stopped"
    server.tap("Escape")
    assert run.wait(3.0) == 0
    assert run.stdout() == "" and run.stderr() == ""


@pytest.mark.parametrize("wm", [False, True], ids=["no-wm", "openbox"])
def test_wm_delete_window_message_is_ignored(wm, references, xserver, demo, out_dir):
    server = xserver(wm=wm)
    run, window, watch = start_watching(server, demo, references)
    server.send_close_request(window)
    server.send_close_request(window)
    expect_running_on(server, run, window, watch, out_dir, "delete-window")


def activate(server, window):
    server.ask_wm_to_activate(window)
    server.wait_for_focus(window)


def test_alt_f4_under_openbox_is_ignored(references, xserver, demo, out_dir):
    server = xserver(wm=True)
    # First show that Alt+F4 is a close request here: another client's
    # window receives WM_DELETE_WINDOW from openbox.
    other = harness.HelperWindow(server, x=10, y=10)
    try:
        activate(server, server.display.create_resource_object("window", other.window.id))
        server.chord("Alt_L", "F4")
        other.wait_for(lambda e: other.close_requests > 0, 3.0, "openbox's close request")

        run, window, watch = start_watching(server, demo, references)
        activate(server, window)
        server.chord("Alt_L", "F4")
        expect_running_on(server, run, window, watch, out_dir, "alt-f4")
    finally:
        other.close()
