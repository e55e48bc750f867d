#!/usr/bin/env python3
"""Writes the BMP files of Bitmaps.rc, the bitmap resources the drawing tests load. The tests
compute the same pixels from the rules below."""
import struct
import sys


def bmp(width, height, bits, table, value):
    """A bottom-up BMP file; value(x, y) is the raw pixel (an index) of column x, row y from the top."""
    stride = (width * bits + 31) // 32 * 4
    rows = b''
    for y in reversed(range(height)):
        row = bytearray(stride)
        per_byte = 8 // bits
        for x in range(width):
            row[x // per_byte] |= value(x, y) << (8 - bits * (x % per_byte + 1))
        rows += bytes(row)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in table)
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, 0, 0, 0, len(table), 0)
    body = header + palette + rows
    return b'BM' + struct.pack('<IHHI', 14 + len(body), 0, 0, 14 + 40 + len(palette)) + body


def main(folder):
    # 1 bit, 10 x 6, white first in its table: pixel (x, y) is white when (x + 2 * y) % 3 == 0.
    mono = bmp(10, 6, 1, [(255, 255, 255), (0, 0, 0)], lambda x, y: 0 if (x + 2 * y) % 3 == 0 else 1)
    # 4 bits, 5 x 3: pixel (x, y) is colour (x + 5 * y) % 16, colour i being (R i*16, G 255-i*16, B 9).
    colour = bmp(5, 3, 4, [(i * 16, 255 - i * 16, 9) for i in range(16)], lambda x, y: (x + 5 * y) % 16)
    # 2 bits per pixel: no depth a DIB may have.
    broken = bytearray(bmp(4, 2, 1, [(0, 0, 0), (255, 255, 255)], lambda x, y: x % 2))
    struct.pack_into('<H', broken, 14 + 14, 2)
    for name, data in (('Mono.bmp', mono), ('Colour.bmp', colour), ('Broken.bmp', bytes(broken))):
        with open(f'{folder}/{name}', 'wb') as out:
            out.write(data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else '.')
