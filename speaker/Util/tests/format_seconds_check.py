#!/usr/bin/python3
"""Checks the now-playing time texts from one hour on against Python's datetime.timedelta: hours,
minutes and seconds as "H:MM:SS", the hours unlimited but for their low 32 bits (signed).

Usage: format_seconds_check.py <path of speaker_format_seconds_probe>
"""

import datetime
import random
import struct
import sys

from probe_check import run_and_compare


def bits(x):
    return "%016x" % struct.unpack("<Q", struct.pack("<d", x))[0]


def expected(seconds):
    span = datetime.timedelta(seconds=seconds)
    minutes, secs = span.seconds // 60 % 60, span.seconds % 60
    # Below a day timedelta's own text is the answer; beyond it, its days become hours.
    if span.days == 0:
        return str(span).split(".")[0]
    hours = (span.days * 24 + span.seconds // 3600 + 2**31) % 2**32 - 2**31
    if hours == 0:
        return "%02d:%02d" % (minutes, secs)
    return "%d:%02d:%02d" % (hours, minutes, secs)


def main():
    rng = random.Random(3108)
    cases = [3600.0, 3600.5, 3659.999, 3661.0, 35999.0, 36000.0, 86399.0, 86400.0, 90061.25, 359999.0,
             360000.0, 2**31 - 1.0, 2**32 + 0.0,
             # The hours' low 32 bits: 2^31 hours print negative, 2^32 hours print as none.
             3600.0 * 2**31, 3600.0 * 2**31 + 59.0, 3600.0 * 2**32 + 3661.0, 3600.0 * (2**32 + 7) + 7.0,
             3600.0 * 2**32 + 125.0]
    for _ in range(300):
        cases.append(rng.randrange(3600, 10**7) + rng.choice([0.0, 0.25, 0.5, 0.999]))
    for _ in range(100):
        cases.append(float(rng.randrange(10**7, 10**13)))

    want = [expected(x) for x in cases]
    # The points the panel shows, stated outright.
    assert want[0] == "1:00:00" and want[5] == "10:00:00" and want[13] == "-2147483648:00:00"
    assert want[15] == "1:01:01" and want[17] == "02:05"

    return run_and_compare(sys.argv[1], [bits(x) for x in cases], want, "FormatSeconds")


if __name__ == "__main__":
    sys.exit(main())
