#!/usr/bin/python3
"""Writes the PDF417 codeword patterns (3 clusters x 929 codewords) as a C++ source file.

The patterns are a table of the symbology's standard. They are read here off symbols that an
independent encoder (Debian's `zint`, its `--dump` module rows) draws for byte-compacted inputs
whose codewords this script computes itself: bytes of 0x80 and above in groups of six, so that the
encoder chooses byte compaction with the latch 924, at a fixed size and error-correction level 6.
Each module row is cut at the known places (start, left indicator, the codewords, right indicator,
stop), and every 17-module piece is the pattern of the codeword computed for that place in the
row's cluster. Symbols are drawn until every codeword has been seen in every cluster.

Before anything is written the table must pass its structural self-check: every pattern has four
bars and four spaces, each 1 to 6 modules wide, 17 modules in all, begins with a bar, its bar
widths satisfy the cluster formula (b1 - b2 + b3 - b4 + 9) mod 9 == cluster, and the 929
patterns of a cluster are distinct. Every piece read twice must agree, which also checks this
script's codewords (descriptor, compaction, Reed-Solomon, row indicators) against the encoder.

Usage: pdf417_patterns.py --output FILE      draw symbols with zint, write the table
       pdf417_patterns.py --check FILE       self-check FILE; with zint present, also regenerate
                                             and compare
"""

import argparse
import random
import shutil
import subprocess
import sys
import tempfile

PRIME = 929
COLUMNS = 30
ROWS = 30
EC_LEVEL = 6
EC_COUNT = 2 << EC_LEVEL
START = "11111111010101000"
STOP = "111111101000101001"
CLUSTERS = (0, 3, 6)


def generator(count):
    """Coefficients a[0..count-1] of prod (x - 3^i), i = 1..count, leading 1 left out."""
    poly = [1]
    power = 1
    for _ in range(count):
        power = power * 3 % PRIME
        nxt = [0] * (len(poly) + 1)
        for i, c in enumerate(poly):
            nxt[i] = (nxt[i] - power * c) % PRIME
            nxt[i + 1] = (nxt[i + 1] + c) % PRIME
        poly = nxt
    return poly[:count]


def error_correction(data, count):
    """The check codewords: minus the remainder of data(x) x^count divided by the generator."""
    gen = generator(count)
    rem = [0] * count  # rem[j] is the coefficient of x^j
    for d in data:
        lead = (d + rem[count - 1]) % PRIME
        for j in range(count - 1, 0, -1):
            rem[j] = (rem[j - 1] - lead * gen[j]) % PRIME
        rem[0] = (-lead * gen[0]) % PRIME
    return [(-r) % PRIME for r in reversed(rem)]


def data_codewords(payload, columns, rows):
    positions = columns * rows - EC_COUNT
    words = [positions, 924 if len(payload) % 6 == 0 else 901]
    full = len(payload) - len(payload) % 6
    for at in range(0, full, 6):
        value = int.from_bytes(payload[at:at + 6], "big")
        digits = []
        for _ in range(5):
            digits.append(value % 900)
            value //= 900
        words.extend(reversed(digits))
    words.extend(payload[full:])
    if len(words) > positions:
        raise ValueError("payload too long")
    words.extend([900] * (positions - len(words)))
    return words


def row_indicators(row, columns, rows):
    base = 30 * (row // 3)
    height = (rows - 1) // 3
    level = EC_LEVEL * 3 + (rows - 1) % 3
    width = columns - 1
    return {0: (base + height, base + width),
            1: (base + level, base + height),
            2: (base + width, base + level)}[row % 3]


def symbol_codewords(payload, columns, rows):
    data = data_codewords(payload, columns, rows)
    return data + error_correction(data, EC_COUNT)


def draw_with_zint(zint, payload, columns, rows):
    with tempfile.NamedTemporaryFile(suffix=".bin") as f:
        f.write(payload)
        f.flush()
        out = subprocess.run([zint, "-b", "55", "--binary", f"--cols={columns}", f"--rows={rows}",
                              f"--secure={EC_LEVEL}", "--dump", "-i", f.name],
                             check=True, capture_output=True, text=True).stdout
    width = 17 * columns + 69
    lines = []
    for line in out.splitlines():
        bits = "".join(f"{int(digit, 16):04b}" for digit in "".join(line.split()))
        lines.append(bits[:width])
    if len(lines) != rows:
        raise RuntimeError(f"zint drew {len(lines)} rows, not {rows}")
    return lines


def read_patterns(zint, seed=417):
    found = [dict() for _ in CLUSTERS]
    rng = random.Random(seed)
    capacity = (COLUMNS * ROWS - EC_COUNT - 2) // 5 * 6
    symbols = 0
    while any(len(f) < PRIME for f in found):
        # Lengths vary so that the pad 900 appears in every column.
        length = 6 * rng.randint(1, capacity // 6)
        payload = bytes(rng.randint(0x80, 0xFF) for _ in range(length))
        words = symbol_codewords(payload, COLUMNS, ROWS)
        lines = draw_with_zint(zint, payload, COLUMNS, ROWS)
        symbols += 1
        for row, line in enumerate(lines):
            if not line.startswith(START) or not line.endswith(STOP):
                raise RuntimeError(f"row {row} lacks the start or stop pattern")
            left, right = row_indicators(row, COLUMNS, ROWS)
            row_words = [left] + words[row * COLUMNS:(row + 1) * COLUMNS] + [right]
            table = found[row % 3]
            for place, word in enumerate(row_words):
                piece = line[17 * (place + 1):17 * (place + 2)]
                if table.setdefault(word, piece) != piece:
                    raise RuntimeError(f"codeword {word} in cluster {CLUSTERS[row % 3]} drawn two ways")
        if symbols > 2000:
            raise RuntimeError("some codewords never appeared")
    return [[f[w] for w in range(PRIME)] for f in found]


def widths(pattern):
    runs = []
    for bit in pattern:
        if runs and runs[-1][0] == bit:
            runs[-1][1] += 1
        else:
            runs.append([bit, 1])
    return runs


def self_check(table):
    problems = []
    if len(table) != 3:
        return ["the table needs three clusters"]
    for index, patterns in enumerate(table):
        cluster = CLUSTERS[index]
        if len(patterns) != PRIME:
            problems.append(f"cluster {cluster} has {len(patterns)} patterns")
        if len(set(patterns)) != len(patterns):
            problems.append(f"cluster {cluster} repeats a pattern")
        for word, pattern in enumerate(patterns):
            runs = widths(pattern)
            kinds = [bit for bit, _ in runs]
            sizes = [size for _, size in runs]
            if (len(pattern) != 17 or kinds != ["1", "0"] * 4 or not all(1 <= s <= 6 for s in sizes)):
                problems.append(f"cluster {cluster} codeword {word}: {pattern} is not 4 bars and 4 spaces of 1 to 6 in 17")
                continue
            bars = sizes[0::2]
            if (bars[0] - bars[1] + bars[2] - bars[3] + 9) % 9 != cluster:
                problems.append(f"cluster {cluster} codeword {word}: bar widths {bars} belong to another cluster")
    return problems


HEADER = """\
// Generated by tools/pdf417-patterns/pdf417_patterns.py; do not edit.
// The 17-module pattern of every codeword in clusters 0, 3 and 6, most significant bit first
// ('1' = bar).
#include "registration/delivery/Pdf417Patterns.h"

const std::array<std::array<uint32_t, kPdf417CodewordCount>, 3> kPdf417Patterns = {{
"""


def render(table):
    out = [HEADER]
    for patterns in table:
        out.append("  {{\n")
        values = [f"0x{int(p, 2):05X}" for p in patterns]
        for at in range(0, len(values), 8):
            out.append("    " + ", ".join(values[at:at + 8]) + ",\n")
        out.append("  }},\n")
    out.append("}};\n")
    return "".join(out)


def parse(text):
    table, current = [], None
    for line in text.splitlines():
        line = line.strip()
        if line == "{{":
            current = []
        elif line == "}}," and current is not None:
            table.append(current)
            current = None
        elif current is not None:
            current.extend(f"{int(v, 16):017b}" for v in line.rstrip(",").split(","))
    return table


def main():
    parser = argparse.ArgumentParser()
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--output")
    group.add_argument("--check")
    args = parser.parse_args()
    zint = shutil.which("zint")
    if args.output:
        if not zint:
            sys.exit("zint is needed to read the patterns")
        table = read_patterns(zint)
        problems = self_check(table)
        if problems:
            sys.exit("\n".join(problems))
        with open(args.output, "w") as f:
            f.write(render(table))
        return
    with open(args.check) as f:
        text = f.read()
    problems = self_check(parse(text))
    if problems:
        sys.exit("\n".join(problems[:20]))
    if zint and render(read_patterns(zint)) != text:
        sys.exit(f"{args.check} differs from the patterns zint draws; regenerate it")
    print("patterns pass the self-check" + (" and match zint" if zint else ""))


if __name__ == "__main__":
    main()
