#!/usr/bin/python3
"""Draws the registration program's window icon (icon 128) with Pillow: a form with a pen on a
blue tile, at 32 x 32 and 16 x 16. `--check` redraws it into a temporary folder and compares the
decoded pixels with the checked-in file.
"""

import argparse
import os
import sys
import tempfile

from PIL import Image, ImageDraw

TILE = (32, 96, 168, 255)
EDGE = (16, 48, 84, 255)
PAPER = (255, 255, 255, 255)
INK = (64, 64, 64, 255)
PEN = (236, 176, 32, 255)
SIZES = (32, 16)
FILE_NAME = "Wizard128.ico"


def picture(size):
    s = lambda v: v * size // 32
    image = Image.new("RGBA", (size, size), TILE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, size - 1, size - 1], outline=EDGE)
    draw.rectangle([s(7), s(5), s(22), s(26)], fill=PAPER)
    for y in (10, 15, 20):
        draw.rectangle([s(10), s(y), s(19), s(y) + max(0, s(1) - 1)], fill=INK)
    draw.polygon([(s(18), s(27)), (s(27), s(12)), (s(29), s(14)), (s(20), s(29))], fill=PEN)
    return image


def write(folder):
    os.makedirs(folder, exist_ok=True)
    images = [picture(size) for size in SIZES]
    images[0].save(os.path.join(folder, FILE_NAME), format="ICO", sizes=[(s, s) for s in SIZES],
                   append_images=images[1:], bitmap_format="bmp")


def pixels(path):
    with Image.open(path) as icon:
        return {size: icon.ico.getimage((size, size)).convert("RGBA").tobytes() for size in SIZES}


def check(folder):
    with tempfile.TemporaryDirectory() as fresh:
        write(fresh)
        if pixels(os.path.join(folder, FILE_NAME)) != pixels(os.path.join(fresh, FILE_NAME)):
            print(f"{FILE_NAME}: the checked-in pixels differ from what wizard_icon.py draws; run it and commit")
            return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", help="the wizard's icon folder (registration/wizard/res)")
    parser.add_argument("--check", action="store_true", help="compare with the checked-in file instead of writing")
    args = parser.parse_args()
    return check(args.folder) if args.check else write(args.folder) or 0


if __name__ == "__main__":
    sys.exit(main())
