#!/usr/bin/env python3
"""Writes the kit tests' bitmaps into the folder given: pictures whose every pixel follows a
formula the tests compute again (kit/tests/KitPictures.h), and the masks that go with them."""

import struct
import sys
from pathlib import Path


def rgb_formula(name):
    # Keep in step with KitPictures.h.
    if name == "TOP":
        return lambda x, y: ((x * 6) % 256, (y * 20) % 256, 200)
    if name == "LOGO":
        return lambda x, y: ((255 - x * 8) % 256, (x * 4 + y * 4) % 256, (y * 12) % 256)
    if name == "MASKED":
        # Black where its mask lets the page show through (the left half).
        return lambda x, y: (0, 0, 0) if x < 8 else ((x * 15) % 256, 40, (y * 30) % 256)
    # The buttons' faces: one colour each, so a test knows the face by any of its pixels.
    if name in SOLID:
        return lambda x, y: SOLID[name]
    if name == "GBTN":
        return lambda x, y: ((x * 10) % 256, 120, (y * 20) % 256)
    raise KeyError(name)


SOLID = {"TOGU": (200, 40, 40), "TOGD": (40, 160, 40), "HOVU": (40, 40, 200), "HOVD": (220, 200, 40)}
SIZES = {"TOP": (40, 12), "LOGO": (30, 20), "MASKED": (16, 8), "TOGU": (30, 16), "TOGD": (30, 16),
         "HOVU": (30, 16), "HOVD": (30, 16), "GBTN": (24, 12)}


def bmp(width, height, bits, table, rows):
    """A bottom-up BMP file from top-down rows of packed bytes."""
    stride = (width * bits + 31) // 32 * 4
    pixels = b"".join(row.ljust(stride, b"\0") for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                         len(table) // 4, 0)
    offset = 14 + len(header) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + table + pixels


def colour_bmp(name):
    width, height = SIZES[name]
    colour = rgb_formula(name)
    rows = [b"".join(bytes((b, g, r)) for r, g, b in (colour(x, y) for x in range(width))) for y in range(height)]
    return bmp(width, height, 24, b"", rows)


def mask_bmp(width, height, white):
    """1 bit: black (0) shows the picture, white (1) what lies under it."""
    table = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    rows = []
    for y in range(height):
        row = bytearray((width + 7) // 8)
        for x in range(width):
            if white(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    return bmp(width, height, 1, table, rows)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name in SIZES:
        (out / f"{name}.bmp").write_bytes(colour_bmp(name))
    # The left half of MASKED is transparent.
    width, height = SIZES["MASKED"]
    assert width == 16
    (out / "MASKEDM.bmp").write_bytes(mask_bmp(width, height, lambda x, y: x < width // 2))


if __name__ == "__main__":
    main()
