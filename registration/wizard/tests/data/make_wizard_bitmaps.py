#!/usr/bin/python3
"""Writes the wizard tests' background bitmap WBACK.bmp: 8 x 4 pixels, 24-bit, the left half
one colour and the right half another (the tests hold the same colours)."""

import struct
import sys

LEFT = (200, 40, 40)
RIGHT = (40, 40, 200)
WIDTH, HEIGHT = 8, 4


def main(path):
    row = b"".join(bytes((b, g, r)) for x in range(WIDTH) for (r, g, b) in [LEFT if x < WIDTH // 2 else RIGHT])
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * HEIGHT
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)))
        out.write(header + pixels)


if __name__ == "__main__":
    main(sys.argv[1])
