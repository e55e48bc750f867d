"""Checks the property requests printed by PropertyRequestDump against Python's own encoding:
the set GUID in its Windows byte layout (uuid.bytes_le), then id and flags, then the value,
each little-endian (struct)."""
import struct
import subprocess
import sys
import uuid

SET = uuid.UUID("{261D6EAB-5E01-438D-B9ED-5B16FC70D76B}")


def main(tool):
    lines = subprocess.run([tool], check=True, capture_output=True, text=True).stdout.splitlines()
    if len(lines) != 20 * 2 * 6:
        sys.exit("expected 240 requests, got %d" % len(lines))
    for line in lines:
        ident, flags, value, request, data = line.split()
        expected_request = (SET.bytes_le + struct.pack("<II", int(ident), int(flags))).hex()
        expected_data = struct.pack("<i", int(value)).hex()
        if request != expected_request or data != expected_data:
            sys.exit("mismatch: %s\n  expected %s %s" % (line, expected_request, expected_data))
    print("%d requests match" % len(lines))


if __name__ == "__main__":
    main(sys.argv[1])
