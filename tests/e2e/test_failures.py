"""What a person sees when the program cannot run: a picture that is missing
or not a picture leaves a black window and the null-object report, and no
display at all is reported instead of running unseen."""

import fcntl
import os
import time

import pytest
from Xlib import X

import harness

NULL_OBJECT = "~>Unhandled Exception:Attempt to access field or method of Null object\n"


def full_pipe():
    """A pipe whose buffer is already full, so that the program's first write
    to it blocks. Returns (read end, write end, bytes of filler)."""
    read_fd, write_fd = os.pipe()
    flags = fcntl.fcntl(write_fd, fcntl.F_GETFL)
    fcntl.fcntl(write_fd, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    filler = 0
    for size in (65536, 4096, 1):
        try:
            while True:
                filler += os.write(write_fd, b"\0" * size)
        except BlockingIOError:
            pass
    # The flag belongs to the shared file description: the program must block.
    fcntl.fcntl(write_fd, fcntl.F_SETFL, flags)
    return read_fd, write_fd, filler


def blocked_writing_to_stderr(pid):
    """Whether the process is inside write(2, ...)."""
    try:
        fields = open(f"/proc/{pid}/syscall").read().split()
    except OSError:
        return False
    return len(fields) > 1 and fields[0] == "1" and int(fields[1], 16) == 2


def read_all(fd, timeout):
    data = b""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        chunk = os.read(fd, 65536)
        if not chunk:
            return data
        data += chunk
    raise AssertionError("the program kept its standard error open")


PNG_HEADER_ONLY = b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0"


@pytest.mark.parametrize("picture", ["missing", "empty", "text", "png_header_only", "png_cut_in_half"])
def test_unreadable_picture_gives_a_black_window_and_the_null_object_report(
        picture, build, xserver, demo, tmp_path):
    sprite = build.sprite.read_bytes()
    content = {"missing": None, "empty": b"", "text": b"just some words\n", "png_header_only": PNG_HEADER_ONLY,
               "png_cut_in_half": sprite[:len(sprite) // 2]}[picture]
    binary = harness.program_folder(build.mosaic, tmp_path, content)
    server = xserver()

    # The report is written while the window is still open; a full pipe
    # holds the program at that write so the window can be looked at.
    read_fd, write_fd, filler = full_pipe()
    try:
        run = demo(server.env(), binary=binary, stderr=write_fd)
        os.close(write_fd)
        write_fd = None
        window = server.window_of(run.pid, proc=run.proc)
        deadline = time.monotonic() + 10.0
        while not blocked_writing_to_stderr(run.pid):
            assert run.alive(), f"the program ended ({run.proc.returncode}) without writing to stderr"
            assert time.monotonic() < deadline, "the program never wrote to standard error"
            time.sleep(0.01)
        assert server.is_viewable(window)
        assert server.client_origin(window) == (448, 156)
        image = window.get_image(0, 0, 1024, 768, X.ZPixmap, harness.PLANES)
        assert image.data == bytes(1024 * 768 * 4), "the window is not black"

        err = read_all(read_fd, 10.0)
    finally:
        os.close(read_fd)
        if write_fd is not None:
            os.close(write_fd)
    assert run.wait(5.0) == 1
    assert err[:filler] == b"\0" * filler
    assert err[filler:].decode() == NULL_OBJECT
    assert run.stdout() == ""
    assert not server.is_viewable(window)


def unused_display():
    number = next(n for n in range(900, 1000)
                  if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"))
    return f":{number}"


@pytest.mark.parametrize("where", ["unset", "no_server"])
def test_without_a_display_the_failure_is_reported_and_the_program_ends(where, demo):
    # Rather than running for ever in an invisible off-screen window.
    env = harness.clean_env() if where == "unset" else harness.clean_env(DISPLAY=unused_display())
    run = demo(env)
    assert run.wait(10.0) == 1
    assert run.stdout().startswith("CreateGraphics failed:"), run.stdout()
    assert NULL_OBJECT in run.stderr()
