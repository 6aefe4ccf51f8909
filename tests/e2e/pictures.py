"""Pictures the suite makes for itself, each exercising another path from the
file to the screen. Deterministic: the same bytes on every run."""

import io

import numpy as np
from PIL import Image


def _png(image):
    out = io.BytesIO()
    image.save(out, format="PNG")
    return out.getvalue()


def alpha_picture():
    """RGBA, 240 x 200: a colour field whose alpha falls from opaque in the
    middle through every partial value to fully clear at the rim, with a clear
    hole, so smoothing mixes colour and coverage."""
    h, w = 200, 240
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    r = np.hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2))
    alpha = np.clip((1.1 - r) * 400, 0, 255)
    alpha[(abs(x - 70) < 12) & (abs(y - 60) < 12)] = 0
    rgba = np.stack([x * 255 / w, y * 255 / h, 128 + 100 * np.sin(x / 9) * np.cos(y / 7), alpha], -1)
    return _png(Image.fromarray(rgba.round().astype(np.uint8), "RGBA"))


def grey_picture():
    """8-bit greyscale, 180 x 140: a ramp under a checkerboard and rings."""
    h, w = 140, 180
    y, x = np.mgrid[0:h, 0:w]
    v = (x * 255 // (w - 1)).astype(np.int32)
    v = np.where(((x // 10) + (y // 10)) % 2 == 0, v, 255 - v)
    v = np.where((np.hypot(x - 120, y - 50).astype(int) // 6) % 3 == 0, 30, v)
    return _png(Image.fromarray(v.astype(np.uint8), "L"))


def large_picture():
    """RGB, 900 x 700: larger than the 640 x 480 copies, so every copy is cut
    and the right and bottom parts never show."""
    h, w = 700, 900
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    rgb = np.stack([127 + 127 * np.sin(x / 23 + y / 41),
                    127 + 127 * np.cos(np.hypot(x - 300, y - 200) / 17),
                    (x + 2 * y) % 256], -1)
    rgb[(x.astype(int) % 64 < 3) | (y.astype(int) % 64 < 3)] = (255, 255, 255)
    return _png(Image.fromarray(rgb.round().astype(np.uint8), "RGB"))


MADE = {"alpha": alpha_picture, "grey": grey_picture, "large": large_picture}
