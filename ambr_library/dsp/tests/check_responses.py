#!/usr/bin/python3
"""Checks the effect's coefficient tables against the responses they are meant to have.

Runs the dump tool given as the only argument, then with numpy and scipy, independently of the
library: each filter's transfer function (from its coefficients and its form) must give the same
impulse response as the library's filter, and each table must have its intended response.
"""

import math
import subprocess
import sys

import numpy as np
from scipy import signal

RATES = {"A": 32000.0, "B": 44100.0, "C": 48000.0}
failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)


def transfer_function(form, k):
    if form == "biquad":
        return [k[0], k[2], k[4]], [1.0, -k[1], -k[3]]
    if form == "bandpass":
        return [k[0], 0.0, -k[0]], [1.0, -k[1], -k[2]]
    if form == "first":
        return [k[0], k[2]], [1.0, -k[1]]
    if form == "allpass":
        return [k[0], 1.0], [1.0, -k[1]]
    raise ValueError(form)


def load(tool):
    tables = {}
    output = subprocess.run([tool], check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        head, response = line.split("|")
        family, name, form, *coefficients = head.split()
        tables[(family, name)] = (form, [float(c) for c in coefficients],
                                  np.array([float(y) for y in response.split()]))
    return tables


def gain_db(entry, hz, rate):
    b, a = transfer_function(entry[0], entry[1])
    _, h = signal.freqz(b, a, worN=[hz], fs=rate)
    return 20.0 * math.log10(abs(h[0]))


def response_db(entry, rate, points=20000):
    b, a = transfer_function(entry[0], entry[1])
    f, h = signal.freqz(b, a, worN=points, fs=rate)
    return f, 20.0 * np.log10(np.maximum(np.abs(h), 1e-20))


def corner(entry, rate, high_pass):
    """Frequency 3.01 dB below the pass band (Nyquist for a high-pass, 0 Hz for a low-pass)."""
    reference = gain_db(entry, rate / 2.0 if high_pass else 0.0, rate)
    f, db = response_db(entry, rate, 200000)
    below = db < reference - 10.0 * math.log10(2.0)
    index = np.nonzero(below)[0]
    return f[index[-1] + 1] if high_pass else f[index[0]]


def near(value, target, tolerance):
    return abs(value - target) <= tolerance


def check_forms(tables):
    for (family, name), (form, k, response) in tables.items():
        if form == "constant":
            continue
        b, a = transfer_function(form, k)
        x = np.zeros(len(response))
        x[0] = 1.0
        expected = signal.lfilter(b, a, x)
        error = np.max(np.abs(response - expected))
        expect(error <= 1e-5 * max(1.0, np.max(np.abs(expected))),
               "%s %s: library impulse response differs from its transfer function by %g"
               % (family, name, error))


def check_family(tables, family, rate):
    get = lambda name: tables[(family, name)]
    label = lambda text: "family %s: %s" % (family, text)

    crispel = get("crispel")
    expect(near(gain_db(crispel, 1000.0, rate), -10.5, 0.4),
           label("Crispel at 1 kHz is %.2f dB" % gain_db(crispel, 1000.0, rate)))
    expect(near(gain_db(crispel, 3000.0, rate), -3.0, 0.4),
           label("Crispel at 3 kHz is %.2f dB" % gain_db(crispel, 3000.0, rate)))

    vantor = get("vantor")
    expect(near(10 ** (gain_db(vantor, rate / 2, rate) / 20), 1.99526, 0.001),
           label("Vantor pass band %.2f dB" % gain_db(vantor, rate / 2, rate)))
    expect(near(corner(vantor, rate, True), 723.0, 723.0 * 0.02),
           label("Vantor corner %.1f Hz" % corner(vantor, rate, True)))

    for name, high_pass, low, high in [
            ("sectionA", True, 47.9, 47.9), ("sectionB", False, 199.0, 199.0),
            ("sectionC", True, 6300.0, 6800.0), ("spatialiser1", True, 12980.0, 12980.0),
            ("spatialiser2", False, 8700.0, 8900.0), ("spatialiser3", False, 952.0, 952.0)]:
        f = corner(get(name), rate, high_pass)
        expect(low * 0.98 <= f <= high * 1.02, label("%s corner %.1f Hz" % (name, f)))

    for name, dip_limit in [("surroundSpeaker", None), ("surroundHeadphone", -12.0)]:
        entry = get(name)
        b, a = transfer_function(entry[0], entry[1])
        dc = sum(b) / sum(a)
        expect(dc < 0 and near(20 * math.log10(-dc), 10.0, 1.0),
               label("%s at 0 Hz is %.3f" % (name, dc)))
        f, db = response_db(entry, rate)
        band = (f >= 200.0) & (f <= 10000.0)
        dip = f[band][np.argmin(db[band])]
        expect(900.0 <= dip <= 2200.0, label("%s dips at %.0f Hz" % (name, dip)))
        if dip_limit is not None:
            expect(near(gain_db(entry, 2000.0, rate), dip_limit, 1.5),
                   label("%s at 2 kHz is %.2f dB" % (name, gain_db(entry, 2000.0, rate))))
    all_pass = get("surroundAllPass")
    expect(near(gain_db(all_pass, 0.0, rate), -18.0, 1.0),
           label("surround all-pass form at 0 Hz is %.2f dB" % gain_db(all_pass, 0.0, rate)))
    for hz in (1000.0, 5000.0, rate / 2):
        expect(near(gain_db(all_pass, hz, rate), 0.0, 0.1),
               label("surround all-pass form at %g Hz is %.3f dB" % (hz, gain_db(all_pass, hz, rate))))

    for index, hz in enumerate((80.0, 120.0, 160.0, 200.0)):
        sub, satellite = get("crossover%dSub" % index), get("crossover%dSatellite" % index)
        for name, entry, passband in (("sub", sub, 0.0), ("satellite", satellite, rate / 2)):
            expect(near(gain_db(entry, hz, rate), -3.01, 0.1),
                   label("crossover %d %s at %g Hz is %.3f dB"
                         % (index, name, hz, gain_db(entry, hz, rate))))
            expect(near(gain_db(entry, passband, rate), 0.0, 0.02),
                   label("crossover %d %s pass band %.3f dB"
                         % (index, name, gain_db(entry, passband, rate))))

    centres = [(1.01, 1.75)] * 6 + [(315.0 / 300.0, 462.0 / 300.0), (420.0 / 400.0, 568.0 / 400.0)]
    peak_gains = [(0.75, 2.0)] * 6 + [(None, None)] * 2
    for size, hz in enumerate((40.0, 60.0, 100.0, 150.0, 200.0, 250.0, 300.0, 400.0)):
        low_pass = get("lowvane%dLowPass" % size)
        expect(near(gain_db(low_pass, hz, rate), -3.01, 0.02),
               label("Lowvane %d low-pass at %g Hz is %.3f dB"
                     % (size, hz, gain_db(low_pass, hz, rate))))
        expect(near(gain_db(low_pass, 0.0, rate), 0.0, 0.001), label("Lowvane %d DC" % size))
        for band in (0, 1):
            entry = get("lowvane%dBandPass%d" % (size, band + 1))
            f, db = response_db(entry, rate, 400000)
            peak = f[np.argmax(db)]
            target = centres[size][band] * hz
            expect(near(peak, target, target * 0.03),
                   label("Lowvane %d band-pass %d peaks at %.1f Hz, not near %.1f"
                         % (size, band + 1, peak, target)))
            if peak_gains[size][band] is not None:
                gain = 10 ** (np.max(db) / 20)
                expect(near(gain, peak_gains[size][band], 0.03),
                       label("Lowvane %d band-pass %d peak gain %.3f" % (size, band + 1, gain)))

    for name, value in (("lowvaneAttack", math.exp(-1.0 / (0.0002 * rate))),
                        ("lowvaneRelease", math.exp(-1.0 / (0.06 * rate))),
                        ("limiterRelease", 10 ** (1.0 / (20.0 * rate)) - 1.0)):
        stored = get(name)[1][0]
        expect(abs(stored - value) <= 1e-6 * abs(value) + 1e-12,
               label("%s is %.9g, the rule gives %.9g" % (name, stored, value)))


def check_across_families(tables):
    one_khz = [gain_db(tables[(family, "crispel")], 1000.0, rate)
               for family, rate in RATES.items()]
    expect(max(one_khz) - min(one_khz) <= 0.1, "Crispel at 1 kHz differs by family: %s" % one_khz)
    # The designs depend only on frequency over rate: C's 120 Hz pair is A's 80 Hz pair.
    for part in ("Sub", "Satellite"):
        a, c = tables[("A", "crossover0" + part)][1], tables[("C", "crossover1" + part)][1]
        expect(np.allclose(a, c, rtol=2e-6, atol=2e-10), "A 80 Hz and C 120 Hz %s differ" % part)


def check_mono_synthesis(tables):
    for side in ("Left", "Right"):
        for i in (1, 2, 3):
            entry = tables[("-", "mono%s%d" % (side, i))]
            c, d = entry[1]
            expect(abs(d + c) <= 4e-6, "mono %s %d: d is not -c" % (side, i))
            _, db = response_db(entry, 44100.0, 2000)
            expect(np.max(np.abs(db)) <= 0.01, "mono %s %d is not an all-pass" % (side, i))


def main():
    tables = load(sys.argv[1])
    check_forms(tables)
    for family, rate in RATES.items():
        check_family(tables, family, rate)
    check_across_families(tables)
    check_mono_synthesis(tables)
    for failure in failures:
        print("FAIL:", failure)
    print("%d tables checked, %d failures" % (len(tables), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
