#!/usr/bin/python3
"""Writes the fuzzer's seed corpus, fuzz/seeds/: one small valid file for
each kind of picture the readers take, so that mutations start from every
branch of every reader rather than from scratch.

Run with Debian's /usr/bin/python3 (python3-pil):
    /usr/bin/python3 fuzz/make_seeds.py
The encoders are the corpus generator's (tests/corpus/make_corpus.py).
"""

import io
import struct
import sys
import zlib
from pathlib import Path

from PIL import Image

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "corpus"))
import make_corpus as mc  # noqa: E402

SEEDS = ROOT / "fuzz" / "seeds"
W, H = 5, 3  # odd, so rows pad and sub-byte rows end mid-byte


def write(name, data):
    (SEEDS / name).write_bytes(data)


def packed_rows(values, width, depth):
    """Rows of samples packed `depth` bits each, high bits first."""
    rows = []
    for y in range(len(values) // width):
        bits, count, row = 0, 0, bytearray()
        for v in values[y * width:(y + 1) * width]:
            bits = (bits << depth) | v
            count += depth
            while count >= 8:
                count -= 8
                row.append((bits >> count) & 0xFF)
        if count:
            row.append((bits << (8 - count)) & 0xFF)
        rows.append(bytes(row))
    return rows


def png_seeds():
    n = W * H
    for depth in (1, 2, 4, 8, 16):
        top = (1 << depth) - 1
        grey = [(i * 7) % (top + 1) for i in range(n)]
        if depth == 16:
            rows = [b"".join(struct.pack(">H", v * 257 % 65536) for v in grey[y * W:(y + 1) * W]) for y in range(H)]
        else:
            rows = packed_rows(grey, W, depth)
        data = zlib.compress(mc.scanlines(rows), 9)
        write(f"grey{depth}.png", mc.png(mc.ihdr(W, H, depth, 0), mc.chunk("IDAT", data), mc.iend()))
        write(f"grey{depth}-trns.png", mc.png(mc.ihdr(W, H, depth, 0), mc.chunk("tRNS", struct.pack(">H", 1)),
                                            mc.chunk("IDAT", data), mc.iend()))
        if depth <= 8:
            palette = bytes((i * 40 + c * 90) % 256 for i in range(min(top + 1, 16)) for c in range(3))
            indices = [v % min(top + 1, 16) for v in grey]
            pal = zlib.compress(mc.scanlines(packed_rows(indices, W, depth)), 9)
            write(f"palette{depth}.png", mc.png(mc.ihdr(W, H, depth, 3), mc.chunk("PLTE", palette),
                                                mc.chunk("IDAT", pal), mc.iend()))
            write(f"palette{depth}-trns.png", mc.png(mc.ihdr(W, H, depth, 3), mc.chunk("PLTE", palette),
                                                     mc.chunk("tRNS", bytes([0, 128])), mc.chunk("IDAT", pal),
                                                     mc.iend()))
    for depth in (8, 16):
        size = depth // 8
        for colour, channels in ((2, 3), (4, 2), (6, 4)):
            rows = [bytes((x * 31 + y * 17 + i * 11) % 256 for x in range(W) for i in range(channels * size))
                    for y in range(H)]
            data = zlib.compress(mc.scanlines(rows), 9)
            write(f"colour{colour}-{depth}.png", mc.png(mc.ihdr(W, H, depth, colour), mc.chunk("IDAT", data),
                                                        mc.iend()))
        trns = mc.chunk("tRNS", struct.pack(">HHH", 1, 2, 3))
        write(f"rgb{depth}-trns.png", mc.png(mc.ihdr(W, H, depth, 2), trns,
                                             mc.chunk("IDAT", zlib.compress(mc.scanlines(
                                                 [bytes(W * 3 * size)] * H))), mc.iend()))
    # Every filter type, and Adam7.
    raw = b"".join(bytes([f]) + bytes((x * 13 + f) % 256 for x in range(W * 3)) for f in range(5))
    write("filters.png", mc.png(mc.ihdr(W, 5, 8, 2), mc.chunk("IDAT", zlib.compress(raw)), mc.iend()))
    write("interlaced.png", mc.interlaced_png(9, 9))
    write("text-chunks.png", mc.simple_png(2, 2, [[1, 2], [3, 4]], colour=0, extra=[
        mc.chunk("tEXt", b"a\x00b"), mc.chunk("zTXt", b"a\x00\x00" + zlib.compress(b"b")),
        mc.chunk("gAMA", struct.pack(">I", 45455)), mc.chunk("sRGB", b"\x00")]))


def jpeg_seeds():
    def save(name, mode, width, height, **options):
        channels = {"L": 1, "RGB": 3, "CMYK": 4}[mode]
        data = bytes((i * 37) % 256 for i in range(width * height * channels))
        out = io.BytesIO()
        Image.frombytes(mode, (width, height), data).save(out, "JPEG", **options)
        write(name, out.getvalue())

    save("grey.jpg", "L", 16, 8)
    save("colour-420.jpg", "RGB", 17, 9, subsampling=2)
    save("colour-422.jpg", "RGB", 17, 9, subsampling=1)
    save("colour-444.jpg", "RGB", 17, 9, subsampling=0)
    save("progressive.jpg", "RGB", 17, 9, progressive=True)
    save("progressive-grey.jpg", "L", 17, 9, progressive=True)
    save("restart.jpg", "RGB", 24, 16, restart_marker_blocks=1)
    save("optimised.jpg", "RGB", 17, 9, optimize=True)
    save("cmyk.jpg", "CMYK", 8, 8)
    write("handmade-progressive.jpg", mc.handmade_jpeg(8, 8, [1, 2, 3], mc.full_progression([1, 2, 3])[:40]))


def bmp_seeds():
    rows = mc.rgb_rows(W, H, seed=3)
    write("rgb24.bmp", mc.bmp(W, H, 24, mc.bmp24_rows(rows, W)))
    write("rgb24-top-down.bmp", mc.bmp(W, H, 24, mc.bmp24_rows(list(reversed(rows)), W), top_down=True))
    write("rgb24-v5.bmp", mc.bmp(W, H, 24, mc.bmp24_rows(rows, W), info_size=124))
    bgra = b"".join(bytes([(x * 50) % 256, 60, 70, (x * 60) % 256]) for _ in range(H) for x in range(W))
    write("rgb32.bmp", mc.bmp(W, H, 32, bgra))
    masks = struct.pack("<III", 0x00FF0000, 0x0000FF00, 0x000000FF)
    write("bitfields32.bmp", mc.bmp(W, H, 32, bgra, palette=masks, compression=3))
    v4 = bytearray(mc.bmp(W, H, 32, bgra, compression=3, info_size=108))
    struct.pack_into("<IIII", v4, 14 + 40, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    write("bitfields32-alpha-v4.bmp", bytes(v4))
    rgb565 = b"".join(struct.pack("<H", (x * 3000 + y) & 0xFFFF) for y in range(H) for x in range(W)) + b"\x00\x00" * H
    rgb565 = b"".join(rgb565[y * 12:(y + 1) * 12] for y in range(H))
    write("bitfields16.bmp", mc.bmp(W, H, 16, rgb565, palette=struct.pack("<III", 0xF800, 0x07E0, 0x001F),
                                    compression=3))
    palette = b"".join(bytes([i * 60, 255 - i * 60, i * 20, 0]) for i in range(4))
    for depth in (1, 4, 8):
        indices = [(i % 2) if depth == 1 else (i % 4) for i in range(W * H)]
        packed = [row + bytes(-len(row) % 4) for row in packed_rows(indices, W, depth)]
        colours = palette if depth > 1 else palette[:8]
        write(f"palette{depth}.bmp", mc.bmp(W, H, depth, b"".join(reversed(packed)), colours))
    rle8 = bytes([2, 1, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 1, 1, 4, 2, 0, 1])
    write("rle8.bmp", mc.bmp(W, H, 8, rle8, palette, compression=1))
    rle4 = bytes([4, 0x12, 0, 3, 0x31, 0x20, 0, 0, 5, 0x33, 0, 1])
    write("rle4.bmp", mc.bmp(W, H, 4, rle4, palette, compression=2))
    core = struct.pack("<IHHHH", 12, W, H, 1, 24)
    pixels = mc.bmp24_rows(rows, W)
    write("os2-core.bmp", b"BM" + struct.pack("<IHHI", 26 + len(pixels), 0, 0, 26) + core + pixels)


def tga_seeds():
    rows = mc.rgb_rows(W, H, seed=7)
    bgr = b"".join(bytes([r[3 * x + 2], r[3 * x + 1], r[3 * x]]) for r in rows for x in range(W))
    bgra = b"".join(bgr[i:i + 3] + bytes([i % 256]) for i in range(0, len(bgr), 3))
    write("rgb24.tga", mc.tga(W, H, 2, 24, bgr))
    write("rgb24-bottom.tga", mc.tga(W, H, 2, 24, bgr, descriptor=0))
    write("rgba32.tga", mc.tga(W, H, 2, 32, bgra, descriptor=0x28))
    write("rgb32-no-alpha.tga", mc.tga(W, H, 2, 32, bgra, descriptor=0x20))
    write("rgb16.tga", mc.tga(W, H, 2, 16, bytes((i * 7) % 256 for i in range(W * H * 2)), descriptor=0x21))
    write("rgb15.tga", mc.tga(W, H, 2, 15, bytes((i * 5) % 256 for i in range(W * H * 2))))
    write("grey.tga", mc.tga(W, H, 3, 8, bytes(range(W * H))))
    write("grey-rle.tga", mc.tga(W, H, 11, 8, bytes([0x84, 9, 0x04, 1, 2, 3, 4, 5, 0x84, 7])))
    rle = bytes([0x84]) + bgr[:3] + bytes([0x04]) + bgr[15:30] + bytes([0x84]) + bgr[30:33]
    write("rgb24-rle.tga", mc.tga(W, H, 10, 24, rle))
    for bits in (15, 16, 24, 32):
        size = (bits + 7) // 8
        cmap = bytes((i * 23) % 256 for i in range(4 * size))
        write(f"mapped{bits}.tga", mc.tga(W, H, 1, 8, bytes(i % 4 for i in range(W * H)), colour_map=cmap,
                                          map_length=4, map_bits=bits, ident=b"seed"))
    cmap = bytes((i * 23) % 256 for i in range(12))
    write("mapped-rle.tga", mc.tga(W, H, 9, 8, bytes([0x8E, 2]), colour_map=cmap, map_length=4, map_bits=24))


def main():
    SEEDS.mkdir(exist_ok=True)
    for old in SEEDS.iterdir():
        old.unlink()
    png_seeds()
    jpeg_seeds()
    bmp_seeds()
    tga_seeds()
    files = list(SEEDS.iterdir())
    print(f"{len(files)} seeds, {sum(f.stat().st_size for f in files)} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
