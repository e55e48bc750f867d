#!/usr/bin/env python3
"""Draws the control panel's skin art, the 37 PNG files of the "Art" folder beside the program.

Standard library only. Each image is a few flat colours of its own, so that a test can tell the
images apart by the colours it reads from them. What the panel's code relies on is checked by
`--check`, which also compares every checked-in file's size, chunks and decoded pixels (not its
compressed bytes) with a fresh drawing:
- New_window_base.png is the panel's re-laid client size (template 102's 426 x 375 dialog units
  at the base units of its font at 11 pixels); outside its rounded shape every pixel is exactly
  the colour key, opaque; inside, every pixel is opaque and none is the key; the logo's place is
  plain;
- the indicator segments are 17 x 20 and opaque;
- the Browse slices and button_flat_pressed.png are as high as the Browse button; left and right
  slices are equally wide; mid slices are opaque;
- the display windows' background slices are opaque, their mid slice tileable (every column
  alike); the overlay slices are transparent but for a translucent gloss;
- pictures, icons, radio and minimise art have real alpha edges.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from panel_art import command_line, png_bytes  # noqa: E402

KEY = (198, 114, 242)

# Template 102 and its font's base units at 11 pixels (the platform's "Microsoft Sans Serif").
TEMPLATE_UNITS = (426, 375)
BASE_UNITS = (6, 13)
BROWSE_UNITS = (50, 14)


def scaled(units, base, factor):
    return int(units * base * factor + 0.5)


PANEL_SIZE = (scaled(TEMPLATE_UNITS[0], BASE_UNITS[0], 0.25), scaled(TEMPLATE_UNITS[1], BASE_UNITS[1], 0.125))
BROWSE_HEIGHT = scaled(BROWSE_UNITS[1], BASE_UNITS[1], 0.125)
LOGO_PLACE = (131, 484, 182, 539)  # inclusive
PANEL_INSET, PANEL_RADIUS = 3, 28
SEGMENT = (17, 20)
SLICE_SIDE, SLICE_MID = 6, 8
VD_HEIGHT, VD_SIDE, VD_MID = 90, 20, 8


def inside_rounded(x, y, width, height, inset, radius):
    """Whether pixel (x, y) lies in the rectangle inset from the edges with rounded corners."""
    left, top, right, bottom = inset, inset, width - 1 - inset, height - 1 - inset
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    # Doubled coordinates about the pixel centre, so the corners are symmetric.
    dx, dy = 2 * (x - cx), 2 * (y - cy)
    return dx * dx + dy * dy <= (2 * radius) * (2 * radius)


def panel_pixel(x, y):
    width, height = PANEL_SIZE
    if not inside_rounded(x, y, width, height, PANEL_INSET, PANEL_RADIUS):
        return KEY + (255,)
    if y < 40:
        return (58, 64, 82, 255)  # title band
    if 270 <= y < 300 and 40 <= x < width - 40:
        return (44, 48, 62, 255)  # the application row
    return (34, 38, 50, 255)


def flat(colour, alpha=255):
    return lambda x, y: colour + (alpha,)


def alpha_disc(colour, ring, size):
    """A disc of `colour` with a `ring` edge, transparent outside and half-covered on its rim."""
    def pixel(x, y):
        dx, dy = 2 * x + 1 - size, 2 * y + 1 - size
        r2 = dx * dx + dy * dy
        outer = size * size
        if r2 > outer:
            return (0, 0, 0, 0)
        if r2 > (size - 2) * (size - 2):
            return ring + (128,)
        if r2 > (size - 5) * (size - 5):
            return ring + (255,)
        return colour + (255,)
    return pixel


def alpha_box(colour, ring, width, height):
    """A rounded box of `colour` whose corners fade out: transparent, then half, then opaque."""
    def pixel(x, y):
        if not inside_rounded(x, y, width, height, 0, 4):
            return (0, 0, 0, 0)
        if not inside_rounded(x, y, width, height, 1, 3):
            return ring + (128,)
        return colour + (255,)
    return pixel


def slice_pixel(colour, edge):
    """A Browse slice: flat, with a darker top and bottom line."""
    return lambda x, y: (edge if y in (0, BROWSE_HEIGHT - 1) else colour) + (255,)


def vd_background(colour, band):
    return lambda x, y: (band if y < 12 else colour) + (255,)


def vd_gloss(colour):
    return lambda x, y: colour + ((96,) if y < VD_HEIGHT // 3 else (0,))


def art_table():
    """name -> (width, height, pixel function)."""
    table = {"New_window_base.png": (PANEL_SIZE[0], PANEL_SIZE[1], panel_pixel)}
    for state, colour in (("normal", (90, 96, 110)), ("pressed", (60, 66, 80)), ("over", (120, 130, 150))):
        table[f"button_minimize_{state}.png"] = (19, 17, alpha_box(colour, (20, 20, 20), 19, 17))
    slices = {"normal": ((205, 160, 90), (120, 90, 40)), "over": ((235, 195, 120), (140, 100, 50)),
              "pressed": ((170, 125, 60), (100, 70, 30))}
    for state, (colour, edge) in slices.items():
        for part, width in (("left", SLICE_SIDE), ("mid", SLICE_MID), ("right", SLICE_SIDE)):
            shade = tuple(min(255, c + {"left": 0, "mid": 8, "right": 16}[part]) for c in colour)
            table[f"dig_button_{part}_{state}.png"] = (width, BROWSE_HEIGHT, slice_pixel(shade, edge))
    table["button_flat_pressed.png"] = (SLICE_SIDE, BROWSE_HEIGHT, slice_pixel((150, 110, 70), (90, 60, 30)))
    table["radio_normal.png"] = (13, 13, alpha_disc((200, 200, 205), (90, 90, 100), 13))
    table["radio_pressed.png"] = (13, 13, alpha_disc((250, 150, 40), (90, 90, 100), 13))
    icons = {"icon_headphones_on.png": (60, 200, 90), "icon_headphones_off.png": (110, 130, 115),
             "icon_headphones_disabled.png": (85, 85, 85), "icon_stravik_on.png": (40, 150, 230),
             "icon_stravik_off.png": (100, 120, 140), "icon_stravik_disabled.png": (95, 95, 95)}
    for name, colour in icons.items():
        table[name] = (22, 22, alpha_disc(colour, (25, 30, 35), 22))
    segments = {"indicatorOn.png": (255, 140, 20), "indicatorOff.png": (70, 50, 30),
                "indicatorLow.png": (150, 95, 25), "indicatorMed.png": (205, 120, 22),
                "indicatorDisabled.png": (80, 80, 80)}
    for name, colour in segments.items():
        table[name] = (SEGMENT[0], SEGMENT[1], flat(colour))
    for part, width, colour, gloss in (("Left", VD_SIDE, (30, 34, 44), (250, 250, 255)),
                                       ("Mid", VD_MID, (32, 36, 46), (245, 250, 255)),
                                       ("Right", VD_SIDE, (34, 38, 48), (240, 250, 255))):
        table[f"VD-Big{part}.png"] = (width, VD_HEIGHT, vd_background(colour, (50, 56, 70)))
        table[f"VD-Big{part}H.png"] = (width, VD_HEIGHT, vd_gloss(gloss))
    pictures = {"EQImage.png": (230, 80, 60), "MutedSound.png": (160, 40, 40), "SurroundImage.png": (60, 200, 210),
                "NPImage.png": (200, 190, 60)}
    for name, colour in pictures.items():
        table[name] = (48, 48, alpha_box(colour, (20, 20, 20), 48, 48))
    return table


ART = art_table()


def draw(name):
    width, height, pixel = ART[name]
    return png_bytes(width, height, pixel)


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    for name in ART:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(draw(name))


def chunks(data):
    """[(type, body)] of a PNG file; ValueError when it is not one."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    found, pos = [], 8
    while pos + 12 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        found.append((kind, data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    return found


def pixels(data):
    """(width, height, rows of RGBA tuples) of an 8-bit RGBA PNG."""
    from panel_art import decode_png
    width, height, rows = decode_png(data)
    return width, height, [[tuple(row[i:i + 4]) for i in range(0, len(row), 4)] for row in rows]


def rule_failures(images):
    """What of the rules above the decoded images break."""
    bad = []

    def need(condition, text):
        if not condition:
            bad.append(text)

    width, height, rows = images["New_window_base.png"]
    need((width, height) == PANEL_SIZE, f"New_window_base.png is {width} x {height}, not {PANEL_SIZE}")
    inside_colours = set()
    for y, row in enumerate(rows):
        for x, p in enumerate(row):
            if inside_rounded(x, y, width, height, PANEL_INSET, PANEL_RADIUS):
                if p[3] != 255 or p[:3] == KEY:
                    bad.append(f"New_window_base.png: ({x}, {y}) inside the panel is transparent or the key")
                    return bad
                inside_colours.add(p)
            elif p != KEY + (255,):
                bad.append(f"New_window_base.png: ({x}, {y}) outside the panel is not the opaque key")
                return bad
    left, top, right, bottom = LOGO_PLACE
    logo = {rows[y][x] for y in range(top, bottom + 1) for x in range(left, right + 1)}
    need(len(logo) == 1, "New_window_base.png: the logo's place is not plain")

    for name in ("indicatorOn.png", "indicatorOff.png", "indicatorLow.png", "indicatorMed.png",
                 "indicatorDisabled.png"):
        w, h, r = images[name]
        need((w, h) == SEGMENT and all(p[3] == 255 for row in r for p in row), f"{name} is not 17 x 20 and opaque")

    for state in ("normal", "over", "pressed"):
        sides = [images[f"dig_button_{part}_{state}.png"] for part in ("left", "right")]
        need(sides[0][0] == sides[1][0], f"the {state} Browse slices' left and right differ in width")
        mid = images[f"dig_button_mid_{state}.png"]
        need(all(p[3] == 255 for row in mid[2] for p in row), f"dig_button_mid_{state}.png is not opaque")
        for part in ("left", "mid", "right"):
            need(images[f"dig_button_{part}_{state}.png"][1] == BROWSE_HEIGHT,
                 f"dig_button_{part}_{state}.png is not as high as the Browse button")
    flat_pressed = images["button_flat_pressed.png"]
    need(flat_pressed[1] == BROWSE_HEIGHT and all(p[3] == 255 for row in flat_pressed[2] for p in row),
         "button_flat_pressed.png is not as high as the Browse button and opaque")

    for part in ("Left", "Mid", "Right"):
        w, h, r = images[f"VD-Big{part}.png"]
        need(all(p[3] == 255 for row in r for p in row), f"VD-Big{part}.png is not opaque")
        _, _, gloss = images[f"VD-Big{part}H.png"]
        alphas = {p[3] for row in gloss for p in row}
        need(0 in alphas and 255 not in alphas and len(alphas) > 1,
             f"VD-Big{part}H.png is not transparent with a translucent gloss")
    _, _, mid = images["VD-BigMid.png"]
    need(all(len(set(row)) == 1 for row in mid), "VD-BigMid.png does not tile: its columns differ")

    edged = [name for name in ART if name.startswith(("button_minimize", "radio_", "icon_")) or
             name in ("EQImage.png", "MutedSound.png", "SurroundImage.png", "NPImage.png")]
    for name in edged:
        alphas = {p[3] for row in images[name][2] for p in row}
        need(0 in alphas and 255 in alphas and any(0 < a < 255 for a in alphas), f"{name} has no real alpha edge")
    return bad


def check(folder):
    bad = []
    images = {}
    for name in ART:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            bad.append(f"{name}: missing")
            continue
        with open(path, "rb") as f:
            stored = f.read()
        made = draw(name)
        try:
            stored_chunks = [kind for kind, _ in chunks(stored)]
            images[name] = pixels(stored)
        except (ValueError, struct.error) as error:
            bad.append(f"{name}: {error}")
            continue
        if stored_chunks != [kind for kind, _ in chunks(made)]:
            bad.append(f"{name}: its chunks {stored_chunks} are not the drawing's")
        elif images[name] != pixels(made):
            bad.append(f"{name}: the checked-in pixels differ from what skin_art.py draws; run it and commit")
    extra = sorted(set(os.listdir(folder)) - set(ART))
    bad += [f"{name}: not art the panel uses" for name in extra]
    if not bad:
        bad = rule_failures(images)
    for line in bad:
        print(line)
    return 1 if bad else 0


def main():
    return command_line(__doc__, "the panel's art folder (speaker/panel/Art)", write_all, check)


if __name__ == "__main__":
    sys.exit(main())
