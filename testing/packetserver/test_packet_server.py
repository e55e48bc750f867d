"""The packet server over pipes, spoken to as the calling program would."""

import json
import os
import select
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import packet_server  # noqa: E402

GENEROUS = 10.0
ACK = bytes.fromhex("0100000000020159005A")
NAK = bytes.fromhex("010000000002014E004F")


def fields_payload(pairs):
    return b"".join(code.encode() + b":" + value.encode("utf-8") + b"\0" for code, value in pairs) + b"ZZZZ::\0"


class ServerRun:
    def __init__(self, *arguments):
        handle, self.report_path = tempfile.mkstemp(suffix=".jsonl")
        os.close(handle)
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "packet_server.py"), "--report", self.report_path,
             "--start-delay", "0", "--reply-delay", "0", "--deadline", "20", *arguments],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.pending = b""

    def close(self):
        self.process.kill()
        self.process.wait()
        self.process.stdin.close()
        self.process.stdout.close()
        os.unlink(self.report_path)

    def write(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def read(self, count, within=GENEROUS):
        until = time.monotonic() + within
        while len(self.pending) < count:
            left = until - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                break
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                break
            self.pending += chunk
        got, self.pending = self.pending[:count], self.pending[count:]
        return got

    def read_frame(self):
        head = self.read(6)
        if len(head) < 6 or head[:2] != b"\x01\x00":
            return head + self.read(1 << 20, within=0.5)
        (length,) = struct.unpack(">I", head[2:6])
        return head + self.read(min(length, 1 << 16) + 2, within=2.0)

    def events(self):
        with open(self.report_path, encoding="utf-8") as report:
            return [json.loads(line) for line in report]


def parse_records(payload):
    rows = []
    at = 0
    while at + 8 <= len(payload):
        kind = payload[at:at + 4].decode()
        (length,) = struct.unpack(">I", payload[at + 4:at + 8])
        rows.append((kind, payload[at + 8:at + 12].decode(), payload[at + 12:at + 8 + length]))
        at += 8 + length
    return rows


class PacketServerTest(unittest.TestCase):
    def setUp(self):
        self.runs = []

    def tearDown(self):
        for run in self.runs:
            run.close()

    def start(self, *arguments):
        run = ServerRun(*arguments)
        self.runs.append(run)
        self.assertEqual(run.read_frame(), NAK, "the start NAK")
        return run

    def test_frames_are_the_wire_bytes(self):
        self.assertEqual(packet_server.frame("D", b"AB", 2).hex(), "0100000000040244414200c9")
        self.assertEqual(packet_server.frame("Y"), ACK)
        self.assertEqual(packet_server.frame("N"), NAK)
        self.assertEqual(packet_server.record("HIDF", "Btn3"), b"HIDF\0\0\0\x04Btn3")

    def test_a_whole_exchange(self):
        run = self.start()
        first = packet_server.frame("D", fields_payload([("ORDR", "1")]), 1)
        corrupt = bytearray(first)
        corrupt[-1] ^= 1
        run.write(bytes(corrupt))
        self.assertEqual(run.read_frame(), NAK)
        run.write(first)
        self.assertEqual(run.read_frame(), ACK)
        run.write(first)
        self.assertEqual(run.read_frame(), ACK, "a duplicate is acknowledged again")
        run.write(packet_server.frame("D", fields_payload([]), 2))
        self.assertEqual(run.read_frame(), ACK)
        run.write(packet_server.frame("D", fields_payload([("FNAM", "Zo\u00eb \u6771\u4eac"), ("CITY", "")]), 3))
        self.assertEqual(run.read_frame(), ACK)
        reply = run.read_frame()
        self.assertEqual(reply[7:8], b"D")
        self.assertEqual(struct.unpack(">H", reply[-2:])[0], sum(reply[6:-2]) & 0xFFFF)
        rows = parse_records(reply[8:-2])
        self.assertEqual([row[0] for row in rows], [row[0] for row in packet_server.STANDARD_REPLY])
        self.assertEqual(rows[0][2].decode("utf-16-le"), packet_server.STANDARD_REPLY[0][3] + "\0")
        self.assertEqual(rows[3][2], struct.pack(">5I", 1, 2, 3, 4, 0x01020304))
        run.write(NAK)
        self.assertEqual(run.read_frame(), reply, "the reply goes again on NAK")
        run.write(ACK)
        deadline = time.monotonic() + GENEROUS
        while "done" not in [e["event"] for e in run.events()] and time.monotonic() < deadline:
            time.sleep(0.05)
        events = run.events()
        self.assertEqual([e["fields"] for e in events if e["event"] == "fields"],
                         [[["ORDR", "1"]], [], [["FNAM", "Zo\u00eb \u6771\u4eac"], ["CITY", ""]]])
        self.assertEqual([e["event"] for e in events].count("duplicate"), 1)
        self.assertIn("reply-acknowledged", [e["event"] for e in events])

    def exchange_to_reply(self, run):
        for sequence in (1, 2, 3):
            run.write(packet_server.frame("D", fields_payload([]), sequence))
            self.assertEqual(run.read_frame(), ACK)

    def test_faulty_replies_then_a_whole_one(self):
        whole = packet_server.frame("D", packet_server.encode_reply(packet_server.STANDARD_REPLY), 4)
        checks = {
            "bad-checksum": lambda got: got[:-1] == whole[:-1] and got[-1] != whole[-1],
            "bad-header": lambda got: got[0] == 0x02,
            "huge-length": lambda got: got[2:6] == struct.pack(">I", 0x7FFFFFF0),
            "wrong-length": lambda got: struct.unpack(">I", got[2:6])[0] == len(whole) - 5,
            "short-body": lambda got: len(got) == len(whole) // 2,
            "duplicate": lambda got: got == whole,
        }
        for fault, check in checks.items():
            with self.subTest(fault=fault):
                run = self.start("--fault", fault)
                self.exchange_to_reply(run)
                first = run.read(len(whole), within=2.0)
                self.assertTrue(check(first), first.hex())
                if fault == "duplicate":
                    self.assertEqual(run.read(len(whole)), whole)
                    continue
                run.write(NAK)
                self.assertEqual(run.read(len(whole)), whole, "the resend is whole")

    def test_silence_slow_and_drop(self):
        run = self.start("--fault", "silence")
        self.exchange_to_reply(run)
        self.assertEqual(run.read(1, within=1.0), b"")

        run = self.start("--fault", "drop")
        self.exchange_to_reply(run)
        self.assertEqual(run.process.wait(timeout=GENEROUS), 0)

        run = self.start("--fault", "slow")
        started = time.monotonic()
        self.exchange_to_reply(run)
        self.assertGreater(time.monotonic() - started, 3 * 10 * 0.02 * 0.9, "ten bytes an ACK, 20 ms apart")


if __name__ == "__main__":
    unittest.main()
