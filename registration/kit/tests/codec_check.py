#!/usr/bin/python3
"""Checks the kit's Base64Encode and UrlEscape against Python's base64 and urllib.parse.quote.

Usage: codec_check.py <path of kit_codec_probe>
"""

import base64
import random
import subprocess
import sys
import urllib.parse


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


def main():
    rng = random.Random(57)
    b64_cases = [bytes(rng.randrange(1, 256) for _ in range(n)) for n in (0, 1, 2, 3, 4, 56, 57, 58, 59, 113, 114, 115, 171)]
    b64_cases.append(b"a" * 57)
    url_cases = ["a b-\u00e9", "plain09AZaz", "-_.~!*'()", "\u0416\u0438\u0437\u043d\u044c", "\u65e5\u672c",
                 "\U0001F600 x", "100% & more=/?#", ""]

    lines = ["b64 " + (c.hex() or "-") for c in b64_cases]
    lines += ["url " + (c.encode("utf-8").hex() or "-") for c in url_cases]
    run = subprocess.run([sys.argv[1]], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    answers = [bytes.fromhex(a) if a != "-" else b"" for a in run.stdout.split()]

    expected = [expected_base64(c) for c in b64_cases] + [expected_url(c) for c in url_cases]
    failures = 0
    for line, got, want in zip(lines, answers, expected):
        if got != want:
            failures += 1
            print("MISMATCH %s\n  kit:    %r\n  python: %r" % (line[:60], got, want))
    if len(answers) != len(expected):
        print("expected %d answers, got %d" % (len(expected), len(answers)))
        failures += 1
    print("%d cases, %d failures" % (len(expected), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
