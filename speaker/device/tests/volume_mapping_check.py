#!/usr/bin/python3
"""Checks the panel's mapping between levels 0..65535 and a tone control's decibels, and of the
endpoint volume's scalar, against an independent float32 computation with numpy.

Usage: volume_mapping_check.py <path of speaker_volume_mapping_probe>
"""

import random
import sys

import numpy as np
from probe_check import run_and_compare

F = np.float32
TOP = F(65535)


def bits(x):
    return "%08x" % int(np.array([x], dtype=np.float32).view(np.uint32)[0])


def level_of_share(share):
    share = min(max(share, F(0)), F(1))
    return int(np.trunc(F(share * TOP)))


def set_level(lo, hi, step, level):
    span = F(hi - lo)
    decibels = F(lo + F(span * F(F(level) / TOP)))
    return "%s %d" % (bits(decibels), read_level(lo, hi, step, decibels))


def read_level(lo, hi, step, decibels):
    span = F(hi - lo)
    return level_of_share(F(F(decibels - lo) / span))


def main():
    rng = random.Random(105)
    speaker = (F(-12), F(12), F(1))
    half = (F(-6), F(6), F(0.5))
    cases = [
        (speaker, "set", 0), (speaker, "set", 65535), (speaker, "read", F(12)), (speaker, "read", F(-12)),
        (speaker, "scalar", F(1.0)), (speaker, "scalar", F(0.0)), (speaker, "scalar", F(0.5)),
        # A half-decibel range is reached end to end, its top half too.
        (half, "set", 0), (half, "set", 32768), (half, "set", 49151), (half, "set", 65535), (half, "read", F(6)),
        (half, "read", F(5.5)),
    ]
    for _ in range(40):
        lo = F(-rng.choice([3, 6, 10, 12, 15.5, 24]))
        hi = F(rng.choice([3, 6, 10, 12, 15.5]))
        rng_step = F(rng.choice([0.25, 0.5, 1, 2]))
        r = (lo, hi, rng_step)
        cases.append((r, "set", rng.randrange(0, 65536)))
        cases.append((r, "read", F(lo + F(rng.random()) * F(hi - lo))))
        cases.append((r, "scalar", F(rng.random())))

    lines = []
    expected = []
    for (lo, hi, step), op, value in cases:
        head = "%s %s %s" % (bits(lo), bits(hi), bits(step))
        if op == "set":
            lines.append("%s set %d" % (head, value))
            expected.append(set_level(lo, hi, step, value))
        elif op == "read":
            lines.append("%s read %s" % (head, bits(value)))
            expected.append(str(read_level(lo, hi, step, value)))
        else:
            lines.append("%s scalar %s" % (head, bits(value)))
            expected.append(str(level_of_share(value)))

    # The exact points the panel relies on, stated outright.
    assert expected[0] == bits(F(-12)) + " 0" and expected[1] == bits(F(12)) + " 65535"
    assert expected[2] == "65535" and expected[4] == "65535" and expected[10] == bits(F(6)) + " 65535"

    return run_and_compare(sys.argv[1], lines, expected, "controls")

if __name__ == "__main__":
    sys.exit(main())
