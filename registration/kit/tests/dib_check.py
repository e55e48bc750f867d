#!/usr/bin/python3
"""Checks the pictures CDIB loads from BMP files, through DrawDib and without it, against Pillow's
decode of the same files, and that the malformed files are refused.

Usage: dib_check.py <path of kit_dib_probe>
"""

import struct
import sys
import tempfile
from pathlib import Path

from PIL import Image

from probe_check import run_and_compare

WIDTH, HEIGHT = 7, 5


def info_header(width, height, bits, compression=0, used=0, image_size=0, size=40):
    header = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, image_size, 2835, 2835, used, 0)
    return header + bytes(size - 40)


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def packed_rows(values, bits, width):
    """Rows of pixel values (indexes or packed integers), each padded to 32 bits."""
    out = []
    for row in values:
        if bits < 8:
            data = bytearray((width * bits + 7) // 8)
            for x, v in enumerate(row):
                data[x * bits // 8] |= v << (8 - bits - (x * bits) % 8)
            data = bytes(data)
        else:
            data = b"".join(v.to_bytes(bits // 8, "little") for v in row)
        out.append(data.ljust(stride(width, bits), b"\0"))
    return out


def bmp(dib_header, table, rows, top_down=False, file_size=None):
    pixels = b"".join(rows if top_down else reversed(rows))
    offset = 14 + len(dib_header) + len(table)
    size = offset + len(pixels) if file_size is None else file_size
    return b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + dib_header + table + pixels


def indexed(bits, used=0):
    count = used or (1 << bits)
    table = b"".join(bytes(((i * 37) % 256, (i * 91) % 256, (255 - i * 13) % 256, 0)) for i in range(count))
    values = [[(x * 3 + y * 5) % count for x in range(WIDTH)] for y in range(HEIGHT)]
    return info_header(WIDTH, HEIGHT, bits, used=used), table, packed_rows(values, bits, WIDTH)


def direct(bits, fields=None, height=HEIGHT):
    rows = abs(height)
    if bits == 16:
        values = [[((x * 9 + y) % 32) << (11 if fields else 10) | ((y * 13 + x) % (64 if fields else 32)) << 5 | (x * y) % 32
                   for x in range(WIDTH)] for y in range(rows)]
    elif bits == 24:
        values = [[(x * 40 % 256) << 16 | (y * 50 % 256) << 8 | (x * y * 7 % 256) for x in range(WIDTH)] for y in range(rows)]
    else:
        values = [[(x * 30 % 256) << 16 | (y * 45 % 256) << 8 | ((x + y) * 20 % 256) for x in range(WIDTH)] for y in range(rows)]
    compression = 3 if fields else 0
    table = b"".join(struct.pack("<I", m) for m in fields) if fields else b""
    return info_header(WIDTH, height, bits, compression), table, packed_rows(values, bits, WIDTH)


def core(bits):
    count = 1 << bits
    header = struct.pack("<IHHHH", 12, WIDTH, HEIGHT, 1, bits)
    table = b"".join(bytes(((i * 17) % 256, (i * 29) % 256, (i * 71) % 256)) for i in range(count))
    values = [[(x + y * 2) % count for x in range(WIDTH)] for y in range(HEIGHT)]
    return header, table, packed_rows(values, bits, WIDTH)


def good_files():
    h, t, r = direct(32, height=-HEIGHT)
    top_down = bmp(h, t, r, top_down=True)
    h, t, r = direct(24)
    sized = bytearray(bmp(h, t, r))
    struct.pack_into("<I", sized, 14 + 20, 0)  # biSizeImage 0
    return {
        "1bit": bmp(*indexed(1)),
        "4bit": bmp(*indexed(4)),
        "8bit": bmp(*indexed(8)),
        "8bit_short_table": bmp(*indexed(8, used=5)),
        "16bit_555": bmp(*direct(16)),
        "16bit_565_fields": bmp(*direct(16, fields=(0xF800, 0x07E0, 0x001F))),
        "24bit": bmp(*direct(24)),
        "32bit": bmp(*direct(32)),
        "32bit_fields": bmp(*direct(32, fields=(0xFF0000, 0x00FF00, 0x0000FF))),
        "core_4bit": bmp(*core(4)),
        "core_8bit": bmp(*core(8)),
        "top_down": top_down,
        "size_image_0": bytes(sized),
        "file_size_off": bmp(*indexed(8), file_size=7),
        "file_size_huge": bmp(*indexed(4), file_size=0x7FFFFFFF),
    }


def bad_files():
    h, t, r = indexed(8)
    whole = bmp(h, t, r)
    return {
        "no_bm": b"XM" + whole[2:],
        "truncated": whole[:-3],
        "clr_used_70000": bmp(info_header(WIDTH, HEIGHT, 8, used=70000), t, r),
        "width_0": bmp(info_header(0, HEIGHT, 8), t, r),
        "2bit": bmp(info_header(WIDTH, HEIGHT, 2), t[:16], packed_rows([[0] * WIDTH] * HEIGHT, 2, WIDTH)),
        "rle8": bmp(info_header(WIDTH, HEIGHT, 8, compression=1, image_size=4), t, [bytes((0, 1, 0, 0))]),
        "header_only": whole[:14 + 40],
        "empty": b"",
    }


# Pillow widens 5- and 6-bit channels by repeating their high bits, the DIB reader by scaling to
# 255: the two differ by at most one.
TOLERANT = {"16bit_555", "16bit_565_fields"}


def same(got, want, tolerance):
    if got == "refused" or len(got) != len(want):
        return got == want
    a, b = bytes.fromhex(got), bytes.fromhex(want)
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def main():
    folder = Path(tempfile.mkdtemp(prefix="kit-dibs-"))
    lines, expected, names = [], [], []
    for name, data in list(good_files().items()) + list(bad_files().items()):
        path = folder / (name + ".bmp")
        path.write_bytes(data)
        want = "refused"
        if name in good_files():
            with Image.open(path) as image:
                want = image.convert("RGB").tobytes().hex()
        for mode in ("drawdib", "plain"):
            lines.append("%s %s" % (mode, path))
            expected.append(want)
            names.append(name)

    def answers_of(output):
        answers = output.split()
        # Within the tolerance, a 16-bit answer counts as Pillow's own.
        return [want if n in TOLERANT and same(got, want, 1) else got
                for n, got, want in zip(names, answers, expected)] + answers[len(names):]

    return run_and_compare(sys.argv[1], lines, expected, "CDIB", answers_of)


if __name__ == "__main__":
    sys.exit(main())
