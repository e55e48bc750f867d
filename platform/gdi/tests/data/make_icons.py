#!/usr/bin/env python3
"""Writes Icons.ico, the icon the drawing tests load: a 16 x 16 4-bit entry with a mask and a
32 x 32 32-bit entry with alpha. The tests compute the same pixels from the rules below."""
import struct
import sys


def info_header(width, height, bits, colours):
    return struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, bits, 0, 0, 0, 0, colours, 0)


def four_bit():
    # Colour i is (R i*16, G 255-i*16, B 7); pixel (x, y) is colour (x + y) % 16; x >= 12 is masked out.
    palette = b''.join(struct.pack('<BBBB', 7, 255 - i * 16, i * 16, 0) for i in range(16))
    rows = b''
    mask = b''
    for y in reversed(range(16)):
        indexes = [(x + y) % 16 for x in range(16)]
        rows += bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, 16, 2))
        mask += bytes([0, 0b00001111, 0, 0])
    return info_header(16, 16, 4, 16) + palette + rows + mask


def thirty_two_bit():
    # Pixel (x, y) is B x*8, G y*8, R 100, alpha 255 left of x = 16 and 128 from there.
    rows = b''
    for y in reversed(range(32)):
        rows += b''.join(struct.pack('<BBBB', x * 8, y * 8, 100, 255 if x < 16 else 128) for x in range(32))
    mask = bytes(4 * 32)
    return info_header(32, 32, 32, 0) + rows + mask


def main(path):
    images = [(16, 4, four_bit()), (32, 32, thirty_two_bit())]
    offset = 6 + 16 * len(images)
    directory = struct.pack('<HHH', 0, 1, len(images))
    data = b''
    for size, bits, image in images:
        directory += struct.pack('<BBBBHHII', size, size, 16 if bits == 4 else 0, 0, 1, bits, len(image), offset + len(data))
        data += image
    with open(path, 'wb') as out:
        out.write(directory + data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'Icons.ico')
