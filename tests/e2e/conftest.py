import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))

import harness  # noqa: E402
import pictures  # noqa: E402

REPO = Path(__file__).resolve().parents[2]


def pytest_addoption(parser):
    parser.addoption("--build-dir", default=os.environ.get("MOSAIC_BUILD_DIR", str(REPO / "build" / "release")),
                     help="CMake build folder holding bin/mosaic and the reference-frame tool")


class Build:
    def __init__(self, folder):
        self.folder = Path(folder).resolve()
        self.mosaic = self.folder / "bin" / "mosaic"
        self.sprite = self.folder / "bin" / "sprite" / "tavo120.png"
        self.render_tool = self.folder / "tests" / "e2e" / "render_reference_frames"
        self.output = self.folder / "e2e-output"
        for path in (self.mosaic, self.sprite, self.render_tool):
            if not path.exists():
                pytest.exit(f"{path} is missing: build the project first (scripts/test-e2e does)", 2)


@pytest.fixture(scope="session")
def build(request):
    b = Build(request.config.getoption("--build-dir"))
    shutil.rmtree(b.output, ignore_errors=True)
    return b


@pytest.fixture(scope="session")
def picture_bytes(build):
    """name -> the bytes of the picture: the shipped sprite or one made here."""
    made = {name: make() for name, make in pictures.MADE.items()}
    made["shipped"] = build.sprite.read_bytes()
    return made


@pytest.fixture(scope="session")
def references(build, picture_bytes, tmp_path_factory):
    """name -> References rendered headless for that picture (once a session)."""
    cache = {}

    def get(name):
        if name not in cache:
            folder = tmp_path_factory.mktemp(f"refs-{name}")
            picture = folder / "picture.png"
            picture.write_bytes(picture_bytes[name])
            subprocess.run([str(build.render_tool), str(picture), str(folder / "frames")],
                           check=True, timeout=120)
            cache[name] = harness.References.load(folder / "frames")
        return cache[name]
    return get


@pytest.fixture
def out_dir(build, request):
    """Where a failing test writes its pictures."""
    name = request.node.name.replace("/", "_").replace("[", "-").replace("]", "")
    return build.output / name


@pytest.fixture
def xserver():
    """Starts X servers (Xvfb, and openbox when asked) for one test."""
    servers = []

    def start(width=1920, height=1080, wm=False):
        servers.append(harness.XServer(width, height, wm))
        return servers[-1]
    yield start
    for server in reversed(servers):
        server.close()
    harness.stop_all()


@pytest.fixture
def demo(build):
    """Starts the program (by default the built one) and stops it afterwards."""
    runs = []

    def start(env, binary=None, stderr=None):
        runs.append(harness.Demo(binary or build.mosaic, env, stderr=stderr))
        return runs[-1]
    yield start
    for run in runs:
        run.close()
