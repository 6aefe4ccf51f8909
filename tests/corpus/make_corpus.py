#!/usr/bin/python3
"""Writes the bad and edge-case picture corpus: files/ and manifest.tsv.

Run with Debian's /usr/bin/python3 (it needs python3-pil, for JPEG only):
    /usr/bin/python3 tests/corpus/make_corpus.py
The unit tests load every file listed in manifest.tsv through LoadPixmap and
compare the outcome with the line's second column: "none" (no picture) or
"WxH FORMAT crc32:XXXXXXXX", the CRC-32 of the decoded rows without padding.

Inputs the fuzzer found stay in files/ as found (named fuzz-*), listed in
fuzz-regressions.tsv, whose lines are copied into the manifest.

The expected pixels come from what this script encodes (PNG, BMP, TGA) or
from PIL's own decoder (JPEG), never from the readers under test. Files are
written byte for byte by hand except the JPEGs PIL encodes, so damaged ones
are damaged exactly where the name says.
"""

import io
import os
import struct
import sys
import zlib
from pathlib import Path

from PIL import Image

HERE = Path(__file__).resolve().parent
FILES = HERE / "files"

# The program's own caps (PictureLimits).
MAX_SIDE = 16384

entries = []  # (name, expect, note)


def add(name, data, expect, note):
    assert "\t" not in note and name not in {e[0] for e in entries}, name
    (FILES / name).write_bytes(data)
    entries.append((name, expect, note))


def none():
    return "none"


def decodes(width, height, fmt, pixel_bytes):
    bpp = {"I8": 1, "RGB888": 3, "RGBA8888": 4}[fmt]
    assert len(pixel_bytes) == width * height * bpp, (width, height, fmt, len(pixel_bytes))
    return f"{width}x{height} {fmt} crc32:{zlib.crc32(bytes(pixel_bytes)):08x}"


def zeros_deflated(count, level=9):
    """A zlib stream of `count` zero bytes, made without holding them."""
    packer = zlib.compressobj(level)
    block = bytes(1 << 20)
    out = []
    while count > 0:
        step = min(count, len(block))
        out.append(packer.compress(block[:step]))
        count -= step
    out.append(packer.flush())
    return b"".join(out)


# --------------------------------------------------------------------- PNG

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data):
    kind = kind.encode()
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def ihdr(width, height, depth=8, colour=2, interlace=0, compression=0, filtering=0):
    return chunk("IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, compression,
                                     filtering, interlace))


def png(*chunks):
    return PNG_SIGNATURE + b"".join(chunks)


def scanlines(rows):
    """Filter type 0 before every row."""
    return b"".join(b"\x00" + bytes(row) for row in rows)


def rgb_rows(width, height, seed=0):
    return [[(seed + 37 * x + 91 * y + 13 * c) % 256 for x in range(width) for c in range(3)]
            for y in range(height)]


def flat(rows):
    return bytes(v for row in rows for v in row)


def iend():
    return chunk("IEND", b"")


def simple_png(width, height, rows, colour=2, extra=()):
    return png(ihdr(width, height, 8, colour), *extra,
               chunk("IDAT", zlib.compress(scanlines(rows), 9)), iend())


def chunk_offsets(data):
    """(type, offset of the length field, data length) of each chunk."""
    out, at = [], 8
    while at + 8 <= len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        out.append((data[at + 4:at + 8].decode("latin-1"), at, length))
        at += 12 + length
    return out


def find_chunk(data, kind, nth=0):
    return [c for c in chunk_offsets(data) if c[0] == kind][nth]


def flip_byte(data, at, mask=0xFF):
    out = bytearray(data)
    out[at] ^= mask
    return bytes(out)


def make_png_cases():
    rows = rgb_rows(5, 4)
    pixels = flat(rows)
    text = chunk("tEXt", b"Comment\x00made for the corpus")
    good = simple_png(5, 4, rows, extra=[text])
    add("png-good-5x4-rgb.png", good, decodes(5, 4, "RGB888", pixels),
        "the file the damaged ones below start from")

    # Cut at many offsets: in the signature, in and after IHDR, in the text
    # chunk, in IDAT's header, data and CRC, and in IEND.
    cuts = sorted({0, 1, 4, 7, 8, 12, 16, 24, 32, 33, 37, 41, 50})
    for kind in ("tEXt", "IDAT", "IEND"):
        _, at, length = find_chunk(good, kind)
        cuts += [at + 4, at + 8, at + 8 + length // 2, at + 8 + length, at + 10 + length, at + 11 + length]
    for cut in sorted(set(c for c in cuts if c < len(good))):
        add(f"png-cut-at-{cut:03d}.png", good[:cut], none(), f"the 5x4 file cut to its first {cut} bytes")

    add("png-bad-signature.png", flip_byte(good, 1, 0x20), none(), "'p' for 'P' in the signature")
    add("png-text-mode-signature.png", good.replace(b"\r\n", b"\n", 1), none(),
        "the signature's CR LF turned into LF, as a text-mode copy does")
    for kind in ("IHDR", "IDAT", "IEND"):
        _, at, length = find_chunk(good, kind)
        add(f"png-bad-crc-{kind.lower()}.png", flip_byte(good, at + 8 + length), none(),
            f"wrong CRC on the critical {kind} chunk")
    _, at, length = find_chunk(good, "tEXt")
    add("png-bad-crc-text.png", flip_byte(good, at + 8 + length), none(),
        "wrong CRC on an ancillary chunk the reader skips: damaged all the same")

    idat = zlib.compress(scanlines(rows), 9)
    bad_adler = idat[:-1] + bytes([idat[-1] ^ 0x01])
    add("png-bad-adler32.png", png(ihdr(5, 4), chunk("IDAT", bad_adler), iend()), none(),
        "zlib checksum of the image data wrong, chunk CRC right")
    add("png-no-iend.png", good[:find_chunk(good, "IEND")[1]], none(), "ends after IDAT")
    add("png-junk-after-iend.png", good + b"trailing junk" * 20, decodes(5, 4, "RGB888", pixels),
        "bytes after IEND are not read")
    add("png-no-idat.png", png(ihdr(5, 4), iend()), none(), "IEND with no IDAT")
    add("png-ihdr-not-first.png", png(text, ihdr(5, 4), chunk("IDAT", idat), iend()),
        decodes(5, 4, "RGB888", pixels), "a text chunk before IHDR, skipped like any other")
    add("png-two-ihdr.png", png(ihdr(5, 4), ihdr(5, 4), chunk("IDAT", idat), iend()), none(),
        "IHDR twice")
    add("png-chunk-length-2g.png",
        png(ihdr(5, 4), struct.pack(">I", 0x7FFFFFFF) + b"IDAT" + idat, iend()), none(),
        "IDAT claims 2^31-1 bytes")
    add("png-chunk-length-4g.png",
        png(ihdr(5, 4), struct.pack(">I", 0xFFFFFFFF) + b"tEXt" + b"x" * 16, iend()), none(),
        "a chunk length past 2^31-1, which PNG forbids")
    bad_filter = bytearray(scanlines(rows))
    bad_filter[0] = 5
    add("png-bad-filter-type.png", png(ihdr(5, 4), chunk("IDAT", zlib.compress(bytes(bad_filter))), iend()),
        none(), "filter type 5 on the first row")
    add("png-short-image-data.png",
        png(ihdr(5, 4), chunk("IDAT", zlib.compress(scanlines(rows[:3]), 9)), iend()), none(),
        "image data for three rows of four")
    # The same image data in one-byte IDAT chunks, with empty ones between.
    split = [chunk("IDAT", idat[i:i + 1]) for i in range(len(idat))]
    split = [c for pair in zip(split, [chunk("IDAT", b"")] * len(split)) for c in pair]
    add("png-idat-byte-chunks.png", png(ihdr(5, 4), *split, iend()), decodes(5, 4, "RGB888", pixels),
        "image data spread over one-byte and empty IDAT chunks")

    # A valid stream may end in empty deflate blocks that add nothing; the
    # reader allows a few KiB of image data past the last row, no more.
    packer = zlib.compressobj(9)
    head = packer.compress(scanlines(rows)) + packer.flush(zlib.Z_SYNC_FLUSH)
    empty_blocks = b"\x00\x00\x00\xff\xff" * 205  # stored, not final, no data
    tail = b"\x03\x00" + struct.pack(">I", zlib.adler32(scanlines(rows)))  # empty final block
    for count, expect in [(1, decodes(5, 4, "RGB888", pixels)), (5, none())]:
        add(f"png-idat-{count}k-empty-blocks-after-rows.png",
            png(ihdr(5, 4), chunk("IDAT", head), *[chunk("IDAT", empty_blocks)] * count, chunk("IDAT", tail),
                iend()),
            expect, f"image data followed by {count} KiB of empty deflate blocks in IDAT chunks of their own")

    # Header fields.
    one = scanlines([[9, 9, 9]])
    for name, header, note in [
        ("zero-width", ihdr(0, 1), "width 0"),
        ("zero-height", ihdr(1, 0), "height 0"),
        ("depth-3", ihdr(1, 1, depth=3, colour=0), "bit depth 3"),
        ("depth-16-palette", ihdr(1, 1, depth=16, colour=3), "bit depth 16 on a palette picture"),
        ("depth-4-rgb", ihdr(1, 1, depth=4, colour=2), "bit depth 4 on RGB"),
        ("colour-type-1", ihdr(1, 1, colour=1), "colour type 1"),
        ("colour-type-7", ihdr(1, 1, colour=7), "colour type 7"),
        ("compression-1", ihdr(1, 1, compression=1), "compression method 1"),
        ("filter-method-1", ihdr(1, 1, filtering=1), "filter method 1"),
        ("interlace-2", ihdr(1, 1, interlace=2), "interlace method 2"),
    ]:
        add(f"png-ihdr-{name}.png", png(header, chunk("IDAT", zlib.compress(one)), iend()), none(), note)

    # Sizes the header claims, with a few bytes of data.
    tiny = chunk("IDAT", zlib.compress(b"\x00" * 64))
    for width, height, colour, note in [
        (100000, 100000, 2, "claims 100000 x 100000 RGB (30 GB)"),
        (2**31 - 1, 1, 0, "claims 2^31-1 x 1, the largest width PNG allows"),
        (2**31, 1, 0, "claims 2^31 x 1, past what PNG allows"),
        (1, 2**31 - 1, 0, "claims 1 x 2^31-1"),
        (MAX_SIDE + 1, 1, 0, "one pixel wider than the side cap"),
        (8192, 8192, 6, "sides within the cap, 256 MiB of RGBA over the decoded cap"),
        (MAX_SIDE, MAX_SIDE, 0, "16384 x 16384 grey: 256 MiB, over the decoded cap"),
        (MAX_SIDE, 8192, 0, "16384 x 8192 grey, exactly at the caps, with 64 bytes of data"),
    ]:
        add(f"png-claims-{width}x{height}.png", png(ihdr(width, height, 8, colour), tiny, iend()), none(), note)
    # The widest and tallest pictures the caps allow, whole.
    for width, height in [(MAX_SIDE, 1), (1, MAX_SIDE)]:
        data = scanlines([[(x * 7 + y) % 256 for x in range(width)] for y in range(height)])
        add(f"png-at-side-cap-{width}x{height}.png",
            png(ihdr(width, height, 8, 0), chunk("IDAT", zlib.compress(data, 9)), iend()),
            decodes(width, height, "I8", [(x * 7 + y) % 256 for y in range(height) for x in range(width)]),
            "exactly at the side cap: a picture")

    # Decompression bombs: zlib streams of zeros, ~1000:1.
    bomb = zeros_deflated(64 << 20)
    add("png-idat-bomb-16x16.png", png(ihdr(16, 16, 8, 0), chunk("IDAT", bomb), iend()), none(),
        "a 16 x 16 grey picture whose image data inflates to 64 MiB")
    add("png-idat-bomb-claims-16384x16384.png", png(ihdr(MAX_SIDE, MAX_SIDE, 8, 6), chunk("IDAT", bomb), iend()),
        none(), "64 MiB of image data for a 1 GiB RGBA header")
    grey = [[(x * 16 + y) % 256 for x in range(4)] for y in range(4)]
    grey_pixels = flat(grey)
    for kind, payload, note in [
        ("zTXt", b"Comment\x00\x00" + bomb, "a zTXt chunk that inflates to 64 MiB"),
        ("iTXt", b"Comment\x00\x01\x00\x00\x00" + bomb, "a compressed iTXt chunk that inflates to 64 MiB"),
        ("iCCP", b"profile\x00\x00" + zeros_deflated(32 << 20), "an iCCP profile that inflates to 32 MiB"),
    ]:
        add(f"png-{kind.lower()}-bomb.png", simple_png(4, 4, grey, colour=0, extra=[chunk(kind, payload)]),
            decodes(4, 4, "I8", grey_pixels), note + ", skipped unread")
    texts = [chunk("tEXt", b"k\x00" + str(i).encode()) for i in range(3000)]
    add("png-3000-text-chunks.png", simple_png(4, 4, grey, colour=0, extra=texts),
        decodes(4, 4, "I8", grey_pixels), "3000 tEXt chunks before the image data")
    unknown = [chunk("prVt", bytes(200)) for _ in range(300)]
    add("png-300-private-chunks.png", simple_png(4, 4, grey, colour=0, extra=unknown),
        decodes(4, 4, "I8", grey_pixels), "300 unknown ancillary chunks")
    add("png-unknown-critical-chunk.png", simple_png(4, 4, grey, colour=0, extra=[chunk("ZZZZ", b"x")]),
        none(), "an unknown critical chunk")

    # Palettes.
    palette = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255])
    index_rows = [[0, 1, 2, 1]]
    expected = [255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 0]
    add("png-palette.png", png(ihdr(4, 1, 8, 3), chunk("PLTE", palette),
                               chunk("IDAT", zlib.compress(scanlines(index_rows))), iend()),
        decodes(4, 1, "RGB888", expected), "8-bit palette")
    add("png-palette-missing.png", png(ihdr(4, 1, 8, 3), chunk("IDAT", zlib.compress(scanlines(index_rows))),
                                       iend()), none(), "palette picture without PLTE")
    add("png-palette-index-past-end.png",
        png(ihdr(4, 1, 8, 3), chunk("PLTE", palette), chunk("IDAT", zlib.compress(scanlines([[0, 1, 2, 200]]))),
            iend()), decodes(4, 1, "RGB888", [255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0]),
        "index 200 into a three-colour palette: black, as libpng pads the palette")
    add("png-palette-257-entries.png",
        png(ihdr(4, 1, 8, 3), chunk("PLTE", bytes(3 * 257)), chunk("IDAT", zlib.compress(scanlines(index_rows))),
            iend()), none(), "PLTE longer than 256 entries")
    trns = chunk("tRNS", bytes([0, 128]))
    with_trns = png(ihdr(4, 1, 8, 3), chunk("PLTE", palette), trns,
                    chunk("IDAT", zlib.compress(scanlines(index_rows))), iend())
    add("png-palette-trns.png", with_trns,
        decodes(4, 1, "RGBA8888", [255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 0, 255, 0, 128]),
        "palette with alpha for two of three entries")
    _, at, length = find_chunk(with_trns, "tRNS")
    add("png-palette-bad-crc-trns.png", flip_byte(with_trns, at + 8 + length), none(),
        "wrong CRC on tRNS, an ancillary chunk the reader uses")
    add("png-palette-trns-too-long.png",
        png(ihdr(4, 1, 8, 3), chunk("PLTE", palette), chunk("tRNS", bytes(4)),
            chunk("IDAT", zlib.compress(scanlines(index_rows))), iend()), none(),
        "tRNS longer than the palette")

    # Small edge cases that are pictures.
    add("png-1x1-grey.png", simple_png(1, 1, [[77]], colour=0), decodes(1, 1, "I8", [77]), "one grey pixel")
    add("png-1x1-rgba.png", simple_png(1, 1, [[1, 2, 3, 4]], colour=6), decodes(1, 1, "RGBA8888", [1, 2, 3, 4]),
        "one RGBA pixel")
    sixteen = [[0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00]]
    add("png-16bit-rgb.png", png(ihdr(1, 1, 16, 2), chunk("IDAT", zlib.compress(scanlines(sixteen))), iend()),
        decodes(1, 1, "RGB888", [0x12, 0xAB, 0xFF]), "16 bits a sample cut to the high byte")
    add("png-interlaced-3x3.png", interlaced_png(3, 3), decodes(3, 3, "I8", [y * 3 + x + 10 for y in range(3)
                                                                             for x in range(3)]),
        "Adam7 on 3 x 3: passes 2 and 3 are empty")


def interlaced_png(width, height):
    """A grey Adam7 picture whose pixel (x, y) is y * width + x + 10."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = b""
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        ys = range(y0, height, dy)
        if len(xs) == 0 or len(ys) == 0:
            continue
        raw += scanlines([[y * width + x + 10 for x in xs] for y in ys])
    return png(ihdr(width, height, 8, 0, interlace=1), chunk("IDAT", zlib.compress(raw)), iend())


# -------------------------------------------------------------------- JPEG

def pil_jpeg(mode, width, height, **options):
    if mode == "L":
        data = bytes((x * 29 + y * 7) % 256 for y in range(height) for x in range(width))
    else:
        data = bytes((x * 29 + y * 7 + c * 80) % 256 for y in range(height) for x in range(width) for c in range(3))
    out = io.BytesIO()
    Image.frombytes(mode, (width, height), data).save(out, "JPEG", **options)
    return out.getvalue()


def pil_decoded(data):
    image = Image.open(io.BytesIO(data))
    image.load()
    fmt = {"L": "I8", "RGB": "RGB888"}[image.mode]
    return decodes(image.width, image.height, fmt, image.tobytes())


def jpeg_segments(data):
    """(marker, offset of FF, whole segment length) up to the first SOS."""
    out, at = [], 2
    while at + 4 <= len(data):
        marker = data[at + 1]
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        out.append((marker, at, length + 2))
        if marker == 0xDA:
            break
        at += length + 2
    return out


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def one_code_tables():
    """DC table 0 and AC table 0 with a single one-bit code each, for
    category 0 (DC) and EOB (AC): every block of a flat picture is one bit."""
    counts = bytes([1] + [0] * 15)
    return segment(0xC4, b"\x00" + counts + b"\x00" + b"\x10" + counts + b"\x00")


def handmade_jpeg(width, height, components, scans, sof=0xC2, precision=8):
    """A flat Huffman JPEG whose entropy data is one zero bit per block,
    padded with ones: right for any scan of a flat picture whose components
    are one block each."""
    frame = struct.pack(">BHHB", precision, height, width, len(components))
    frame += b"".join(bytes([cid, 0x11, 0]) for cid in components)
    out = b"\xFF\xD8" + segment(0xDB, b"\x00" + bytes([1] * 64)) + segment(sof, frame) + one_code_tables()
    for ids, ss, se, ah, al in scans:
        header = bytes([len(ids)]) + b"".join(bytes([cid, 0x00]) for cid in ids) + bytes([ss, se, ah << 4 | al])
        out += segment(0xDA, header) + bytes([0xFF >> len(ids)])
    return out + b"\xFF\xD9"


def full_progression(components):
    """Every coefficient of every component, first at Al 13 and then refined
    one bit at a time: the most scans a valid 8-bit progression can have."""
    scans = []
    for al in range(13, -1, -1):
        scans.append((components, 0, 0, 0 if al == 13 else al + 1, al))
    for cid in components:
        for k in range(1, 64):
            for al in range(13, -1, -1):
                scans.append(([cid], k, k, 0 if al == 13 else al + 1, al))
    return scans


def make_jpeg_cases():
    grey = pil_jpeg("L", 16, 16, quality=90)
    colour = pil_jpeg("RGB", 24, 16, quality=90, subsampling=2)
    progressive = pil_jpeg("RGB", 24, 16, quality=90, progressive=True)
    add("jpeg-good-grey-16x16.jpg", grey, pil_decoded(grey), "baseline grey")
    add("jpeg-good-colour-24x16.jpg", colour, pil_decoded(colour), "baseline 4:2:0 colour")
    add("jpeg-good-progressive-24x16.jpg", progressive, pil_decoded(progressive), "progressive colour")
    restart = pil_jpeg("RGB", 32, 32, quality=80, restart_marker_blocks=1)
    add("jpeg-good-restart-markers.jpg", restart, pil_decoded(restart), "a restart marker after every MCU")
    add("jpeg-good-1x1.jpg", pil_jpeg("L", 1, 1), pil_decoded(pil_jpeg("L", 1, 1)), "one grey pixel")

    cuts = {1, 2, 3, 10, len(colour) // 2, len(colour) - 10, len(colour) - 2, len(colour) - 1}
    for marker, at, length in jpeg_segments(colour):
        cuts |= {at + 1, at + 3, at + length // 2, at + length}
    for cut in sorted(c for c in cuts if 0 < c < len(colour)):
        add(f"jpeg-cut-at-{cut:04d}.jpg", colour[:cut], none(), f"the 24 x 16 file cut to its first {cut} bytes")
    for cut in (len(progressive) // 3, len(progressive) - 2):
        add(f"jpeg-progressive-cut-at-{cut:04d}.jpg", progressive[:cut], none(),
            f"the progressive file cut to its first {cut} bytes")

    # The frame header's size fields, with the rest of the file intact.
    _, sof_at, _ = [s for s in jpeg_segments(colour) if s[0] in (0xC0, 0xC1, 0xC2)][0]
    for width, height, note in [
        (65535, 65535, "frame claims 65535 x 65535"),
        (MAX_SIDE + 1, 8, "frame one pixel wider than the side cap"),
        (MAX_SIDE, MAX_SIDE, "frame 16384 x 16384 colour, over the decoded cap"),
        (MAX_SIDE, 2048, "frame 16384 x 2048 colour, within the caps but short of data"),
        (24, 0, "frame height 0 (a DNL marker, unsupported)"),
        (0, 16, "frame width 0"),
    ]:
        data = bytearray(colour)
        struct.pack_into(">HH", data, sof_at + 5, height, width)
        add(f"jpeg-frame-{width}x{height}.jpg", bytes(data), none(), note)
    # Progressive and huge, but with only a few hundred bytes behind the
    # header: too short to hold a DC bit for every block.
    add("jpeg-progressive-claims-11585x11585.jpg",
        handmade_jpeg(11585, 11585, [1], [([1], 0, 0, 0, 0)]), none(),
        "progressive grey header claiming 11585 x 11585 (128 MiB) with one byte of scan data")
    add("jpeg-progressive-claims-6688x6688-colour.jpg",
        handmade_jpeg(6688, 6688, [1, 2, 3], [([1, 2, 3], 0, 0, 0, 0)]), none(),
        "progressive colour header claiming 6688 x 6688 (128 MiB) with one byte of scan data")

    flat_progressive = handmade_jpeg(8, 8, [1], [([1], 0, 0, 0, 0)] + [([1], 1, 63, 0, 0)])
    add("jpeg-handmade-flat-8x8.jpg", flat_progressive, pil_decoded(flat_progressive),
        "the hand-made progressive form below with two scans: a picture")
    scans = full_progression([1, 2, 3])
    add(f"jpeg-progressive-{len(scans)}-scans.jpg", handmade_jpeg(8, 8, [1, 2, 3], scans), none(),
        f"a valid progression of {len(scans)} scans, stopped after a hundred")
    repeated = handmade_jpeg(8, 8, [1], [([1], 0, 0, 0, 0)] * 3000)
    add("jpeg-progressive-repeated-scans.jpg", repeated, none(), "the same DC scan 3000 times")
    add("jpeg-precision-12.jpg", handmade_jpeg(8, 8, [1], [([1], 0, 0, 0, 0)], sof=0xC1, precision=12), none(),
        "12-bit samples")
    add("jpeg-lossless.jpg", handmade_jpeg(8, 8, [1], [([1], 1, 0, 0, 0)], sof=0xC3), none(),
        "lossless process (SOF3)")
    add("jpeg-no-frame.jpg", b"\xFF\xD8" + one_code_tables() + b"\xFF\xD9", none(), "SOI, tables, EOI, no frame")
    add("jpeg-soi-only.jpg", b"\xFF\xD8\xFF", none(), "SOI and one byte")
    cmyk = Image.frombytes("CMYK", (8, 8), bytes(range(256)))
    out = io.BytesIO()
    cmyk.save(out, "JPEG")
    add("jpeg-cmyk.jpg", out.getvalue(), none(), "four components, CMYK")
    junk = colour[:len(colour) - 2] + b"\x00" * 8 + b"\xFF\xD9"
    add("jpeg-junk-before-eoi.jpg", junk, none(), "zero bytes between the scan and EOI")


# --------------------------------------------------------------------- BMP

def bmp(width, height, bits, pixel_data, palette=b"", compression=0, info_size=40, image_size=None,
        top_down=False, data_offset=None):
    offset = 14 + info_size + len(palette) if data_offset is None else data_offset
    info = struct.pack("<IiiHHIIiiII", info_size, width, -height if top_down else height, 1, bits, compression,
                       len(pixel_data) if image_size is None else image_size, 2835, 2835,
                       len(palette) // 4, 0)
    info += bytes(info_size - len(info))
    header = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(palette) + len(pixel_data), 0, 0, offset)
    return header + info + palette + pixel_data


def bmp24_rows(rows, width):
    """Bottom-up BGR rows padded to four bytes, from top-down RGB rows."""
    out = b""
    for row in reversed(rows):
        line = b"".join(bytes([row[3 * x + 2], row[3 * x + 1], row[3 * x]]) for x in range(width))
        out += line + bytes(-len(line) % 4)
    return out


def make_bmp_cases():
    rows = rgb_rows(3, 2, seed=5)
    good = bmp(3, 2, 24, bmp24_rows(rows, 3))
    add("bmp-good-3x2-24bit.bmp", good, decodes(3, 2, "RGB888", flat(rows)), "24 bits, padded rows")
    top = bmp(3, 2, 24, bmp24_rows(list(reversed(rows)), 3), top_down=True)
    add("bmp-good-top-down.bmp", top, decodes(3, 2, "RGB888", flat(rows)), "top-down rows")
    for cut in sorted({1, 2, 10, 14, 18, 30, 53, 54, len(good) - 1}):
        add(f"bmp-cut-at-{cut:03d}.bmp", good[:cut], none(), f"the 3 x 2 file cut to its first {cut} bytes")
    for width, height, note in [
        (2**31 - 1, 1, "claims 2^31-1 x 1"),
        (65536, 65536, "claims 65536 x 65536"),
        (MAX_SIDE, 4096, "16384 x 4096, sides within the cap, 192 MiB over the decoded cap"),
        (MAX_SIDE, 2, "16384 x 2, within the caps, with the data for 3 x 2"),
        (-3, 2, "negative width"),
        (3, -(2**31), "height -2^31"),
    ]:
        data = bytearray(good)
        struct.pack_into("<ii", data, 18, width, height)
        add(f"bmp-claims-{width}x{height}.bmp", bytes(data), none(), note)
    data = bytearray(good)
    struct.pack_into("<H", data, 28, 7)
    add("bmp-7-bits.bmp", bytes(data), none(), "7 bits a pixel")
    data = bytearray(good)
    struct.pack_into("<I", data, 10, len(good) + 100)
    add("bmp-offset-past-end.bmp", bytes(data), none(), "pixel data offset past the end of the file")
    data = bytearray(good)
    struct.pack_into("<I", data, 14, 41)
    add("bmp-info-size-41.bmp", bytes(data), none(), "an info header of unknown size")
    data = bytearray(good)
    struct.pack_into("<I", data, 30, 4)
    add("bmp-jpeg-compression.bmp", bytes(data), none(), "compression 4 (embedded JPEG)")

    # 8-bit palette with RLE8: runs, a literal run, end of line, a delta move
    # and end of bitmap. Pixels the delta skips come out as index 0.
    palette = b"".join(bytes([b, g, r, 0]) for r, g, b in [(0, 0, 0), (200, 10, 10), (10, 200, 10), (9, 9, 200)])
    # Bottom row first: 2 x index 1, literal [2, 3, 2], 1 x index 3; end of line;
    # delta right 2 and up 0; 4 x index 2; end of bitmap.
    rle = bytes([2, 1, 0, 3, 2, 3, 2, 0, 1, 3, 0, 0, 0, 2, 2, 0, 4, 2, 0, 1])
    colours = [(0, 0, 0), (200, 10, 10), (10, 200, 10), (9, 9, 200)]
    top_row = [0, 0, 2, 2, 2, 2]
    bottom_row = [1, 1, 2, 3, 2, 3]
    expected = [v for index in top_row + bottom_row for v in colours[index]]
    add("bmp-rle8.bmp", bmp(6, 2, 8, rle, palette, compression=1), decodes(6, 2, "RGB888", expected),
        "RLE8 with runs, a literal, end of line, a delta and end of bitmap")
    add("bmp-rle8-cut.bmp", bmp(6, 2, 8, rle[:9], palette, compression=1, image_size=len(rle)), none(),
        "RLE8 data shorter than its declared size")
    overrun = bytes([255, 1, 255, 1, 0, 1])
    add("bmp-rle8-run-past-row.bmp", bmp(6, 2, 8, overrun, palette, compression=1),
        decodes(6, 2, "RGB888", [0] * 18 + [200, 10, 10] * 6),
        "two RLE8 runs of 255 on a 6-pixel row: cut at the row's end, the row above stays index 0")
    add("bmp-rle8-top-down.bmp", bmp(6, 2, 8, rle, palette, compression=1, top_down=True), none(),
        "RLE8 with a top-down height, which does not exist")
    add("bmp-8bit-index-past-palette.bmp", bmp(4, 1, 8, bytes([0, 1, 2, 200]), palette), none(),
        "index 200 into a four-colour palette")


# --------------------------------------------------------------------- TGA

def tga(width, height, image_type, pixel_bits, pixel_data, descriptor=0x20, colour_map=b"", map_length=0,
        map_bits=0, ident=b""):
    header = struct.pack("<BBBHHBHHHHBB", len(ident), 1 if colour_map else 0, image_type, 0, map_length, map_bits,
                         0, 0, width, height, pixel_bits, descriptor)
    return header + ident + colour_map + pixel_data


def make_tga_cases():
    rows = rgb_rows(3, 2, seed=9)
    bgr = b"".join(bytes([row[3 * x + 2], row[3 * x + 1], row[3 * x]]) for row in rows for x in range(3))
    good = tga(3, 2, 2, 24, bgr)
    add("tga-good-3x2.tga", good, decodes(3, 2, "RGB888", flat(rows)), "24 bits, top origin")
    # RLE: one run of three, then a raw packet of three.
    first = bgr[:3]
    rle = bytes([0x82]) + first + bytes([0x02]) + bgr[9:18]
    expected = bytes(rows[0][:3]) * 3 + bytes(rows[1])
    add("tga-good-rle.tga", tga(3, 2, 10, 24, rle), decodes(3, 2, "RGB888", expected),
        "RLE: a run packet and a raw packet")
    for cut in sorted({1, 3, 12, 17, 18, 20, len(good) - 1}):
        add(f"tga-cut-at-{cut:02d}.tga", good[:cut], none(), f"the 3 x 2 file cut to its first {cut} bytes")
    add("tga-rle-cut.tga", tga(3, 2, 10, 24, rle[:-4]), none(), "RLE data cut inside its last packet")
    run_past_end = bytes([0xFF]) + first
    add("tga-rle-run-past-end.tga", tga(3, 2, 10, 24, run_past_end + bytes(200)), decodes(3, 2, "RGB888", bytes(rows[0][:3]) * 6),
        "one run of 128 pixels for a 6-pixel picture: the run is cut at the end")
    for width, height, image_type, note in [
        (65535, 65535, 2, "claims 65535 x 65535"),
        (MAX_SIDE + 1, 1, 2, "one pixel wider than the side cap"),
        (65535, 65535, 10, "RLE claiming 65535 x 65535"),
        (MAX_SIDE, 2048, 10, "RLE 16384 x 2048, within the caps, with 16 bytes of data"),
        (0, 2, 2, "width 0"),
    ]:
        add(f"tga-claims-{width}x{height}-type{image_type}.tga", tga(width, height, image_type, 24, bgr[:16]),
            none(), note)
    add("tga-type-4.tga", tga(3, 2, 4, 24, bgr), none(), "image type 4")
    add("tga-depth-17.tga", tga(3, 2, 2, 17, bgr * 2), none(), "17 bits a pixel")
    add("tga-right-to-left.tga", tga(3, 2, 2, 24, bgr, descriptor=0x30), none(), "right-to-left rows")
    add("tga-colour-map-too-long.tga",
        tga(2, 1, 1, 8, bytes([0, 1]), colour_map=bytes(3 * 300), map_length=300, map_bits=24), none(),
        "a 300-entry colour map for 8-bit indices")
    add("tga-colour-map-cut.tga", tga(2, 1, 1, 8, b"", colour_map=bytes(3 * 2), map_length=200, map_bits=24),
        none(), "colour map longer than the file")
    add("tga-id-field-cut.tga", tga(3, 2, 2, 24, b"", ident=b"x" * 255)[:100], none(),
        "a 255-byte id field in a 100-byte file")


# --------------------------------------------------------------------- misc

def make_other_cases():
    add("empty.png", b"", none(), "an empty file")
    add("text.png", b"not a picture at all\n" * 4, none(), "text")
    add("zeros-4k.bin", bytes(4096), none(), "4096 zero bytes")
    add("gif.gif", b"GIF89a" + bytes(30), none(), "a format no reader knows")


def main():
    FILES.mkdir(exist_ok=True)
    for old in FILES.iterdir():
        if old.name.startswith("fuzz-"):
            continue  # regressions the fuzzer found: kept as committed
        old.unlink()
    make_png_cases()
    make_jpeg_cases()
    make_bmp_cases()
    make_tga_cases()
    make_other_cases()
    regressions = HERE / "fuzz-regressions.tsv"
    lines = ["# file\texpected\twhat"]
    lines += [f"{name}\t{expect}\t{note}" for name, expect, note in entries]
    if regressions.exists():
        lines += [line for line in regressions.read_text().splitlines() if line and not line.startswith("#")]
    (HERE / "manifest.tsv").write_text("\n".join(lines) + "\n")
    total = sum(f.stat().st_size for f in FILES.iterdir())
    print(f"{len(lines) - 1} files, {total} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
