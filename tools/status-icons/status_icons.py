#!/usr/bin/python3
"""Draws the registration kit's state icons (the progress dialog's icon item) with Pillow.

Each icon is an opaque tile of its own colour with a darker one-pixel edge and a white picture in
the middle, at 32 x 32 and 16 x 16. Nothing but the picture enters the band of the tile's top
rows, so a test can tell which icon shows from those rows alone (TILE_COLOURS). `--check`
redraws into a temporary folder and compares the decoded pixels with the checked-in files, and
checks that no two icons look alike.
"""

import argparse
import itertools
import os
import sys
import tempfile

from PIL import Image, ImageDraw

WHITE = (255, 255, 255, 255)

# The tile colour of each icon; the tests hold the same table.
TILE_COLOURS = {
    2014: (52, 101, 164),
    2016: (78, 154, 6),
    2017: (196, 160, 0),
    2018: (206, 92, 0),
    2019: (117, 80, 123),
    2020: (92, 53, 102),
    2021: (46, 139, 87),
    2035: (164, 0, 0),
    2042: (32, 74, 135),
}

SIZES = (32, 16)


def modem(draw, s):
    draw.rectangle([s(7), s(13), s(24), s(20)], outline=WHITE, width=max(1, s(2)))
    draw.rectangle([s(10), s(16), s(12), s(17)], fill=WHITE)
    draw.rectangle([s(15), s(16), s(17), s(17)], fill=WHITE)


def linked(draw, s):
    draw.ellipse([s(7), s(11), s(17), s(21)], outline=WHITE, width=max(1, s(2)))
    draw.ellipse([s(14), s(11), s(24), s(21)], outline=WHITE, width=max(1, s(2)))


def arrow(left):
    def picture(draw, s):
        x = 7 if left else 15
        draw.rectangle([s(x), s(14), s(x + 6), s(18)], fill=WHITE)
        draw.polygon([(s(x + 6), s(10)), (s(x + 10), s(16)), (s(x + 6), s(22))], fill=WHITE)
    return picture


def page(up_low):
    def picture(draw, s):
        draw.rectangle([s(9), s(8), s(22), s(25)], outline=WHITE, width=max(1, s(2)))
        y = 18 if up_low else 11
        draw.polygon([(s(12), s(y + 4)), (s(15), s(y)), (s(19), s(y + 4))], fill=WHITE)
    return picture


def check_mark(draw, s):
    draw.line([(s(8), s(16)), (s(13), s(22)), (s(24), s(9))], fill=WHITE, width=max(1, s(3)))


def key(draw, s):
    draw.ellipse([s(7), s(12), s(15), s(20)], outline=WHITE, width=max(1, s(2)))
    draw.rectangle([s(15), s(15), s(25), s(17)], fill=WHITE)
    draw.rectangle([s(21), s(17), s(23), s(21)], fill=WHITE)


def globe(draw, s):
    draw.ellipse([s(8), s(8), s(24), s(24)], outline=WHITE, width=max(1, s(2)))
    draw.ellipse([s(13), s(8), s(19), s(24)], outline=WHITE, width=1)
    draw.line([(s(8), s(16)), (s(24), s(16))], fill=WHITE, width=1)


PICTURES = {
    2014: modem,
    2016: linked,
    2017: arrow(True),
    2018: arrow(False),
    2019: page(True),
    2020: page(False),
    2021: check_mark,
    2035: key,
    2042: globe,
}


def tile(icon_id, size):
    colour = TILE_COLOURS[icon_id]
    edge = tuple(c // 2 for c in colour) + (255,)
    image = Image.new("RGBA", (size, size), colour + (255,))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, size - 1, size - 1], outline=edge)
    PICTURES[icon_id](draw, lambda v: v * size // 32)
    return image


def file_name(icon_id):
    return f"Status{icon_id}.ico"


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    for icon_id in TILE_COLOURS:
        images = [tile(icon_id, size) for size in SIZES]
        images[0].save(os.path.join(folder, file_name(icon_id)), format="ICO", sizes=[(s, s) for s in SIZES],
                       append_images=images[1:], bitmap_format="bmp")


def pixels(path):
    """Each size's RGBA pixels as the file holds them."""
    with Image.open(path) as icon:
        return {size: icon.ico.getimage((size, size)).convert("RGBA").tobytes() for size in SIZES}


def check(folder):
    bad = []
    with tempfile.TemporaryDirectory() as fresh:
        write_all(fresh)
        for icon_id in TILE_COLOURS:
            name = file_name(icon_id)
            if pixels(os.path.join(folder, name)) != pixels(os.path.join(fresh, name)):
                bad.append(f"{name}: the checked-in pixels differ from what status_icons.py draws; run it and commit")
    for size in SIZES:
        for a, b in itertools.combinations(TILE_COLOURS, 2):
            if tile(a, size).tobytes() == tile(b, size).tobytes():
                bad.append(f"icons {a} and {b} look alike at {size} x {size}")
    for line in bad:
        print(line)
    return 1 if bad else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", help="the kit's icon folder (registration/kit/res)")
    parser.add_argument("--check", action="store_true", help="compare with the checked-in files instead of writing")
    args = parser.parse_args()
    if args.check:
        return check(args.folder)
    write_all(args.folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
