"""The shared half of the outside checks: feed a probe its request lines, one answer per line back,
and compare each with what the check computed itself."""

import subprocess


def run_and_compare(probe, lines, expected, what, split_answers=None):
    """Runs `probe` with `lines` on its standard input and compares its answers with `expected`.

    `what` names the probe's side in a mismatch report; `split_answers` turns the probe's output into
    answers (default: one per line). Returns the exit status for the check: 0 when all agree."""
    run = subprocess.run([probe], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    answers = split_answers(run.stdout) if split_answers else run.stdout.strip().split("\n")
    failures = 0
    for line, got, want in zip(lines, answers, expected):
        if got != want:
            failures += 1
            print("MISMATCH %s\n  %s: %r\n  python: %r" % (line[:60], what, got, want))
    if len(answers) != len(expected):
        print("expected %d answers, got %d" % (len(expected), len(answers)))
        failures += 1
    print("%d cases, %d failures" % (len(expected), failures))
    return 1 if failures else 0
