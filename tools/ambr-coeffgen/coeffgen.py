#!/usr/bin/python3
"""Designs the crossover pairs and the Lowvane rows of the three rate families.

Writes them as a C++ header (ambr_library/dsp/DesignedRows.h). Each row is designed for the
family's rate from targets that depend only on frequency, so the families hold the same filters:

- Crossover pairs (FilterSet 0 to 3 at 80, 120, 160 and 200 Hz): second-order Butterworth
  sections (Q = 1/sqrt(2), unity pass-band gain) mapped by the bilinear transform with K = 2 x
  rate and no prewarping. The subwoofer low-pass is designed at f x K_SPLIT and the satellite
  high-pass at f / K_SPLIT, which puts both close to 3 dB down at f; K_SPLIT was read off the
  reference rows below.
- Lowvane rows (sizes 0 to 7): the one-pole low-pass pair (c, p) from its -3 dB frequency, and two
  band-pass resonators whose pole frequency, bandwidth and peak gain, in hertz, are read off the
  family-B reference rows: poles r e^(+-j theta) with r = exp(-pi bw / rate) and
  theta = 2 pi f / rate, zeros at z = +-1, b0 = gain (1 - r^2) / 2.

The reference rows are the ones the effect was tuned with. Every reference row must come out of
the design to within one unit of its last printed digit (seven significant digits), or the
generator fails. The emitted table holds the reference values themselves where a reference
exists, and the designed values, to seven significant digits, elsewhere.

Usage: coeffgen.py [--output FILE] | --check FILE
"""

import argparse
import difflib
import math
import sys

RATES = {"A": 32000.0, "B": 44100.0, "C": 48000.0}
CROSSOVER_HZ = (80.0, 120.0, 160.0, 200.0)
LOWVANE_LOWPASS_HZ = (40.0, 60.0, 100.0, 150.0, 200.0, 250.0, 300.0, 400.0)
K_SPLIT = 1.001188

# Crossover reference rows: (family, set) -> (low-pass b0, -a1, b1, -a2, b2; high-pass likewise).
CROSSOVER_REFERENCE = {
    ("B", 0): ((3.229456e-05, 1.983862, 6.458912e-05, -0.9839913, 3.229456e-05),
               (0.9919823, 1.9839, -1.983965, -0.9840289, 0.9919823)),
    ("B", 1): ((7.23702e-05, 1.975794, 0.0001447404, -0.9760836, 7.23702e-05),
               (0.9879978, 1.975851, -1.975996, -0.9761396, 0.9879978)),
    ("B", 2): ((0.0001281401, 1.967727, 0.0002562803, -0.9682398, 0.0001281401),
               (0.9840294, 1.967804, -1.968059, -0.9683139, 0.9840294)),
    ("B", 3): ((0.0001994129, 1.959662, 0.0003988259, -0.9604596, 0.0001994129),
               (0.9800773, 1.959758, -1.960155, -0.9605514, 0.9800773)),
    ("A", 0): ((6.11479e-05, 1.977761, 0.0001222958, -0.9780052, 6.11479e-05),
               (0.9889675, 1.977813, -1.977935, -0.9780567, 0.9889675)),
}
# 120 Hz at 48 kHz is 80 Hz at 32 kHz: the same pair, value for value.
CROSSOVER_REFERENCE[("C", 1)] = CROSSOVER_REFERENCE[("A", 0)]

# Lowvane reference rows: (family, size) -> ((c, p), band-pass 1 (b0, -a1, -a2), band-pass 2).
LOWVANE_REFERENCE = {
    ("B", 0): ((0.002841428, 0.9943171), (0.001029178, 1.997229, -0.9972619),
               (0.007467394, 1.992487, -0.9925868)),
    ("B", 1): ((0.00425611, 0.9914878), (0.00154256, 1.995822, -0.9958959),
               (0.01118069, 1.988677, -0.9889006)),
    ("B", 2): ((0.007073522, 0.985853), (0.002567239, 1.992964, -0.9931694),
               (0.01856609, 1.98095, -0.9815691)),
    ("B", 3): ((0.01057311, 0.9788538), (0.003843417, 1.989311, -0.989773),
               (0.02772304, 1.971093, -0.9724796)),
    ("B", 4): ((0.01404838, 0.9719033), (0.005114109, 1.985569, -0.9863898),
               (0.03679854, 1.961019, -0.9634721)),
    ("B", 5): ((0.01749967, 0.9650006), (0.00637908, 1.98174, -0.9830203),
               (0.04579414, 1.950731, -0.9545451)),
    ("B", 6): ((0.02092732, 0.9581454), (0.01281868, 1.972701, -0.9746829),
               (0.03699466, 1.956953, -0.9612005)),
    ("B", 7): ((0.02771299, 0.944574), (0.01963823, 1.963259, -0.9667824),
               (0.04062872, 1.950103, -0.9565027)),
    ("A", 0): ((0.00391165, 0.9921767), (0.001417601, 1.996166, -0.9962285),
               (0.01027656, 1.989609, -0.9897981)),
}


def butterworth_section(frequency, rate, high_pass):
    """Second-order Butterworth, bilinear transform with K = 2 x rate: (b0, -a1, b1, -a2, b2)."""
    k = 2.0 * rate
    w = 2.0 * math.pi * frequency
    q = 1.0 / math.sqrt(2.0)
    a0 = k * k + w * k / q + w * w
    minus_a1 = 2.0 * (k * k - w * w) / a0
    minus_a2 = -(k * k - w * k / q + w * w) / a0
    if high_pass:
        b0 = k * k / a0
        return (b0, minus_a1, -2.0 * b0, minus_a2, b0)
    b0 = w * w / a0
    return (b0, minus_a1, 2.0 * b0, minus_a2, b0)


def crossover_pair(frequency, rate):
    return (butterworth_section(frequency * K_SPLIT, rate, high_pass=False),
            butterworth_section(frequency / K_SPLIT, rate, high_pass=True))


def one_pole_low_pass(frequency, rate):
    t = math.tan(math.pi * frequency / rate)
    p = (1.0 - t) / (1.0 + t)
    return ((1.0 - p) / 2.0, p)


def resonator_parameters(row, rate):
    """Pole frequency, bandwidth (Hz) and peak gain of a band-pass row (b0, -a1, -a2)."""
    b0, minus_a1, minus_a2 = row
    r = math.sqrt(-minus_a2)
    theta = math.acos(minus_a1 / (2.0 * r))
    return (theta * rate / (2.0 * math.pi), -math.log(r) * rate / math.pi,
            2.0 * b0 / (1.0 - r * r))


def resonator(parameters, rate):
    frequency, bandwidth, gain = parameters
    r = math.exp(-math.pi * bandwidth / rate)
    theta = 2.0 * math.pi * frequency / rate
    return (gain * (1.0 - r * r) / 2.0, 2.0 * r * math.cos(theta), -r * r)


def lowvane_row(size, rate):
    reference = LOWVANE_REFERENCE[("B", size)]
    return (one_pole_low_pass(LOWVANE_LOWPASS_HZ[size], rate),
            resonator(resonator_parameters(reference[1], RATES["B"]), rate),
            resonator(resonator_parameters(reference[2], RATES["B"]), rate))


def last_digit_unit(value):
    return 10.0 ** (math.floor(math.log10(abs(value))) - 6)


def check_reference(name, designed, reference):
    """Both nested tuples of numbers; fails unless each value is within a unit of the last digit."""
    if isinstance(reference, tuple):
        for d, r in zip(designed, reference):
            check_reference(name, d, r)
        return
    if abs(designed - reference) > 1.0001 * last_digit_unit(reference):
        sys.exit("coeffgen: %s: designed %.9g, reference %.7g" % (name, designed, reference))


def design():
    """Returns {family: (crossover pairs, lowvane rows)} after checking every reference row."""
    tables = {}
    for family, rate in RATES.items():
        pairs = []
        for index, frequency in enumerate(CROSSOVER_HZ):
            pair = crossover_pair(frequency, rate)
            reference = CROSSOVER_REFERENCE.get((family, index))
            if reference:
                check_reference("crossover %s%d" % (family, index), pair, reference)
                pair = reference
            pairs.append(pair)
        rows = []
        for size in range(len(LOWVANE_LOWPASS_HZ)):
            row = lowvane_row(size, rate)
            reference = LOWVANE_REFERENCE.get((family, size))
            if reference:
                check_reference("lowvane %s%d" % (family, size), row, reference)
                row = reference
            rows.append(row)
        tables[family] = (pairs, rows)
    return tables


def literal(value):
    text = "%.7g" % value
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def braced(values):
    return "{" + ", ".join(literal(v) for v in values) + "}"


def render(tables):
    out = [
        "// Generated by tools/ambr-coeffgen/coeffgen.py; do not edit. Regenerate with",
        "//   /usr/bin/python3 tools/ambr-coeffgen/coeffgen.py --output ambr_library/dsp/DesignedRows.h",
        "#pragma once",
        "",
        '#include "ambr_library/dsp/Filters.h"',
        "",
        "namespace ambr::dsp::designed {",
        "",
        "// Crossover pairs: Butterworth sections, bilinear transform without prewarping; the",
        "// low-pass at f x %.7g, the high-pass at f / %.7g." % (K_SPLIT, K_SPLIT),
        "// Lowvane band-pass resonators (pole frequency, bandwidth, peak gain):",
    ]
    for size, frequency in enumerate(LOWVANE_LOWPASS_HZ):
        reference = LOWVANE_REFERENCE[("B", size)]
        bands = [resonator_parameters(reference[i], RATES["B"]) for i in (1, 2)]
        out.append("//   size %d, low-pass %g Hz: %s" % (size, frequency, "; ".join(
            "%.2f Hz, %.2f Hz, %.4f" % band for band in bands)))
    for family in RATES:
        pairs, rows = tables[family]
        out.append("")
        out.append("// Family %s (%g Hz)." % (family, RATES[family]))
        out.append("inline constexpr CrossoverPair kCrossover%s[%d] = {" % (family, len(pairs)))
        for frequency, (low, high) in zip(CROSSOVER_HZ, pairs):
            out.append("    {%s,  // %g Hz" % (braced(low), frequency))
            out.append("     %s}," % braced(high))
        out.append("};")
        out.append("inline constexpr LowvaneRow kLowvane%s[%d] = {" % (family, len(rows)))
        for frequency, (low_pass, band1, band2) in zip(LOWVANE_LOWPASS_HZ, rows):
            out.append("    {%s, %s,  // %g Hz" % (literal(low_pass[0]), literal(low_pass[1]),
                                                  frequency))
            out.append("     %s," % braced(band1))
            out.append("     %s}," % braced(band2))
        out.append("};")
    out.append("")
    out.append("}  // namespace ambr::dsp::designed")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--output", help="write the header here (default: standard output)")
    group.add_argument("--check", help="fail unless this file holds what the generator writes")
    args = parser.parse_args()
    text = render(design())
    if args.check:
        with open(args.check, encoding="utf-8") as f:
            stored = f.read()
        if stored != text:
            sys.stdout.writelines(difflib.unified_diff(
                stored.splitlines(True), text.splitlines(True), args.check, "generated"))
            return 1
        return 0
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
