#!/usr/bin/env python3
"""Draws the control panel's own images: the program icon and the two logos.

Standard library only. Every pixel is computed from integer geometry, so a run on any machine
writes the same pixels; `--check` regenerates into a temporary folder and compares the decoded
pixels with the checked-in files.
"""

import argparse
import os
import struct
import sys
import tempfile
import zlib

# RGBA colours of the art.
BODY = (38, 52, 70)
RIM = (120, 170, 220)
CONE = (70, 120, 190)
CAP = (225, 235, 245)
LOGO_INK = (245, 245, 250)


def speaker_pixel(x, y, size):
    """The icon: a dark rounded body with a lit cone, at any size (sampled 4 x 4 per pixel)."""
    cover = [0, 0, 0, 0]
    samples = 0
    for sy in range(4):
        for sx in range(4):
            fx = (x * 4 + sx) * 2 + 1 - size * 4  # doubled sample position about the centre
            fy = (y * 4 + sy) * 2 + 1 - size * 4
            r2 = fx * fx + fy * fy
            unit = size * 4  # the doubled half-size
            corner = unit * 3 // 10
            inside_x = max(abs(fx) - (unit - corner), 0)
            inside_y = max(abs(fy) - (unit - corner), 0)
            if inside_x * inside_x + inside_y * inside_y > corner * corner:
                continue
            if r2 <= (unit * 25 // 100) ** 2:
                colour = CAP
            elif r2 <= (unit * 62 // 100) ** 2:
                colour = CONE
            elif r2 <= (unit * 72 // 100) ** 2:
                colour = RIM
            else:
                colour = BODY
            for i in range(3):
                cover[i] += colour[i]
            cover[3] += 255
            samples += 1
    if samples == 0:
        return (0, 0, 0, 0)
    return (cover[0] // samples, cover[1] // samples, cover[2] // samples, cover[3] // 16)


def logo_pixel(x, y, width, height, lit):
    """A logo: the cone of the icon with two sound arcs to its right."""
    cx, cy = 14, height // 2
    dx, dy = x - cx, y - cy
    r2 = dx * dx + dy * dy
    ink = LOGO_INK if lit else (150, 160, 175)
    if r2 <= 5 * 5:
        return CAP + (255,)
    if r2 <= 11 * 11:
        return (CONE if lit else (95, 105, 120)) + (255,)
    if r2 <= 13 * 13:
        return (RIM if lit else (130, 140, 150)) + (255,)
    if dx > 13:
        for radius in (19, 26):
            if (radius - 1) ** 2 <= r2 <= (radius + 1) ** 2 and abs(dy) * 3 <= dx * 2:
                return ink + (255,)
    return (0, 0, 0, 0)


def png_bytes(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def icon_image(size):
    """One 32-bit icon image: header, bottom-up BGRA rows and a 1-bit mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row_mask = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = speaker_pixel(x, y, size)
            colour.extend((b, g, r, a))
            if a == 0:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask.extend(row_mask)
    return header + bytes(colour) + bytes(mask)


def ico_bytes(sizes):
    images = [icon_image(size) for size in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    return bytes(out)


LOGO_WIDTH, LOGO_HEIGHT = 45, 39

ART = {
    "Sonavel.ico": lambda: ico_bytes([16, 32]),
    "Logo.png": lambda: png_bytes(LOGO_WIDTH, LOGO_HEIGHT, lambda x, y: logo_pixel(x, y, LOGO_WIDTH, LOGO_HEIGHT, True)),
    "LogoDim.png": lambda: png_bytes(LOGO_WIDTH, LOGO_HEIGHT,
                                     lambda x, y: logo_pixel(x, y, LOGO_WIDTH, LOGO_HEIGHT, False)),
}


def decode_png(data):
    """(width, height, RGBA rows) of an 8-bit RGBA PNG; only the filters this tool and libpng write."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 6:
                raise ValueError("not 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if kind != 0 else 0):
            left = line[i - 4] if i >= 4 else 0
            up = prev[i]
            upleft = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else upleft)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def decoded(name, data):
    """What a file shows: PNG pixels, or each icon image's pixels and mask."""
    if name.endswith(".png"):
        return decode_png(data)
    count = struct.unpack("<H", data[4:6])[0]
    images = []
    for i in range(count):
        w, h, _, _, _, _, size, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        images.append((w, h, data[offset:offset + size]))
    return images


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    for name, make in ART.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(make())


def check(folder):
    with tempfile.TemporaryDirectory() as fresh:
        write_all(fresh)
        bad = []
        for name in ART:
            with open(os.path.join(folder, name), "rb") as f:
                stored = f.read()
            with open(os.path.join(fresh, name), "rb") as f:
                made = f.read()
            if decoded(name, stored) != decoded(name, made):
                bad.append(name)
    for name in bad:
        print(f"{name}: the checked-in pixels differ from what panel_art.py draws; run it and commit")
    return 1 if bad else 0


def command_line(description, folder_help, write, check_folder):
    """The tools' shared command line: draw into a folder, or check it with --check."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", help=folder_help)
    parser.add_argument("--check", action="store_true", help="compare (and check) instead of writing")
    args = parser.parse_args()
    if args.check:
        return check_folder(args.folder)
    write(args.folder)
    return 0


def main():
    return command_line(__doc__, "the panel's resource folder (speaker/panel/res)", write_all, check)


if __name__ == "__main__":
    sys.exit(main())
