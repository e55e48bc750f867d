#!/usr/bin/env python3
"""The skin-art check catches what it is there to catch: a changed pixel, a pHYs chunk, a file
missing or too many, and art that breaks a rule the panel relies on."""

import os
import shutil
import struct
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import skin_art  # noqa: E402
from panel_art import png_bytes  # noqa: E402

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "speaker", "panel", "Art")


def quiet_check(folder):
    with open(os.devnull, "w") as sink:
        stdout, sys.stdout = sys.stdout, sink
        try:
            return skin_art.check(folder)
        finally:
            sys.stdout = stdout


class SkinArtCheck(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        for name in os.listdir(ART):
            shutil.copy(os.path.join(ART, name), self.folder)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def rewrite(self, name, change):
        """Writes `name` again with change(x, y, pixel) -> pixel."""
        path = os.path.join(self.folder, name)
        with open(path, "rb") as f:
            width, height, rows = skin_art.pixels(f.read())
        with open(path, "wb") as f:
            f.write(png_bytes(width, height, lambda x, y: change(x, y, rows[y][x])))

    def test_the_checked_in_art_passes(self):
        self.assertEqual(quiet_check(self.folder), 0)

    def test_one_changed_pixel_fails(self):
        self.rewrite("indicatorOn.png", lambda x, y, p: (p[0] ^ 1,) + p[1:] if (x, y) == (5, 7) else p)
        self.assertEqual(quiet_check(self.folder), 1)

    def test_a_phys_chunk_fails_even_with_the_same_pixels(self):
        path = os.path.join(self.folder, "radio_normal.png")
        with open(path, "rb") as f:
            data = f.read()
        body = b"pHYs" + struct.pack(">IIB", 3780, 3780, 1)
        phys = struct.pack(">I", 9) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        with open(path, "wb") as f:
            f.write(data[:33] + phys + data[33:])
        self.assertEqual(quiet_check(self.folder), 1)

    def test_a_missing_or_extra_file_fails(self):
        os.remove(os.path.join(self.folder, "NPImage.png"))
        self.assertEqual(quiet_check(self.folder), 1)
        shutil.copy(os.path.join(ART, "NPImage.png"), self.folder)
        shutil.copy(os.path.join(ART, "NPImage.png"), os.path.join(self.folder, "Spare.png"))
        self.assertEqual(quiet_check(self.folder), 1)

    def test_the_rules_catch_art_the_panel_cannot_use(self):
        images = {}
        for name in skin_art.ART:
            with open(os.path.join(self.folder, name), "rb") as f:
                images[name] = skin_art.pixels(f.read())
        self.assertEqual(skin_art.rule_failures(images), [])
        width, height, rows = images["New_window_base.png"]
        key_inside = [list(row) for row in rows]
        key_inside[300][300] = skin_art.KEY + (255,)
        broken = dict(images, **{"New_window_base.png": (width, height, key_inside)})
        self.assertTrue(skin_art.rule_failures(broken))
        w, h, segment = images["indicatorOn.png"]
        see_through = [[p[:3] + (200,) for p in row] for row in segment]
        self.assertTrue(skin_art.rule_failures(dict(images, **{"indicatorOn.png": (w, h, see_through)})))


if __name__ == "__main__":
    unittest.main()
