#!/usr/bin/python3
"""Checks the kit's Base64Encode and UrlEscape against Python's base64 and urllib.parse.quote.

Usage: codec_check.py <path of kit_codec_probe>
"""

import base64
import random
import sys
import urllib.parse

from probe_check import run_and_compare


def expected_base64(data):
    # encodebytes ends every line, the last one too; the kit ends only the lines of complete
    # groups, so a padded last group has no line feed after it.
    text = base64.encodebytes(data)
    if len(data) % 57 != 0 and text.endswith(b"\n"):
        text = text[:-1]
    return text


def expected_url(text):
    # quote() leaves "-_.~" as they are; the kit escapes every byte but letters and digits.
    quoted = urllib.parse.quote(text, safe="")
    for ch in "-_.~":
        quoted = quoted.replace(ch, "%%%02X" % ord(ch))
    return quoted.encode("ascii")


def answers_of(output):
    return [bytes.fromhex(a) if a != "-" else b"" for a in output.split()]


def main():
    rng = random.Random(57)
    b64_cases = [bytes(rng.randrange(1, 256) for _ in range(n)) for n in (0, 1, 2, 3, 4, 56, 57, 58, 59, 113, 114, 115, 171)]
    b64_cases.append(b"a" * 57)
    url_cases = ["a b-\u00e9", "plain09AZaz", "-_.~!*'()", "\u0416\u0438\u0437\u043d\u044c", "\u65e5\u672c",
                 "\U0001F600 x", "100% & more=/?#", ""]

    lines = ["b64 " + (c.hex() or "-") for c in b64_cases]
    lines += ["url " + (c.encode("utf-8").hex() or "-") for c in url_cases]
    expected = [expected_base64(c) for c in b64_cases] + [expected_url(c) for c in url_cases]
    return run_and_compare(sys.argv[1], lines, expected, "kit", answers_of)


if __name__ == "__main__":
    sys.exit(main())
