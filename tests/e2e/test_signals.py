"""SIGTERM and SIGINT (Ctrl+C) end the running program at once, as they do
any terminal program, although it ignores close requests."""

import os
import signal
import time

import pytest

import harness


@pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGINT], ids=["SIGTERM", "SIGINT"])
def test_signal_ends_the_program_promptly(sig, references, xserver, demo, out_dir):
    refs = references("shipped")
    refs.matcher((0, 0, 1024, 768))
    server = xserver()
    run = demo(server.env())
    window = server.window_of(run.pid, proc=run.proc)
    watch = harness.Watch(server, window, refs, rect=(0, 0, 1024, 768))
    watch.wait_for_first_frame()
    watch.run(0.6)
    assert len(watch.runs()) >= 3, "the animation did not start"

    sent = time.monotonic()
    os.kill(run.pid, sig)
    status = run.wait(5.0)
    took = time.monotonic() - sent
    assert status == -sig
    assert took < 1.0, f"took {took:.3f} s"
    assert not server.is_viewable(window)
    print(f"{sig.name}: ended after {took * 1000:.0f} ms")
