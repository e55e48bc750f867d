#!/usr/bin/python3
"""Reads what the kit's FileDisplayer writes as Python reads UTF-16LE text.

Usage: file_displayer_check.py <path of kit_file_displayer_probe>
"""

import sys

from probe_check import run_and_compare

CASES = ["abc", "", "Connexion \u00e9tablie", "\u65e5\u672c", "\U0001F600 x", "tab\there"]


def decoded(output):
    return [bytes.fromhex(a).decode("utf-16-le") if a != "-" else "" for a in output.split()]


def main():
    lines, expected = [], []
    for clear in (0, 1):
        for text in CASES:
            lines.append("%d %s" % (clear, text.encode("utf-8").hex() or "-"))
            # A line break follows unless each write clears the channel first; no byte-order mark.
            expected.append(text if clear else text + "\r\n")
    return run_and_compare(sys.argv[1], lines, expected, "kit", decoded)


if __name__ == "__main__":
    sys.exit(main())
