#!/usr/bin/python3
"""The registration service's answering system, for tests of the modem registration's packets.

Reads the calling program's bytes on standard input and answers on standard output (a modem peer
or a PAD runs it as the remote party). Frames: 01 00, a big-endian length L (payload + 2), a
sequence number, a type ('D' data, 'Y' ack, 'N' nak), the payload and a big-endian 16-bit sum of
the sequence number, type and payload.

It sends the start NAK, acknowledges each valid data packet (NAKs the others), reports each new
packet's decoded fields, and after --packets data packets sends the reply of --records, resending
it on NAK. Reports go to --report, one JSON object a line:
  {"event": "fields", "fields": [[code, value], ...]}, {"event": "nak-sent"},
  {"event": "reply-sent"}, {"event": "reply-acknowledged"}, {"event": "done"}
--fault changes one thing: bad-checksum, bad-header, huge-length, wrong-length, short-body (the
reply), duplicate (the reply goes out twice), silence (no reply), slow (bytes 20 ms apart),
drop (the line drops instead of the reply: the server exits).
"""

import argparse
import json
import os
import select
import struct
import sys
import time

START = b"\x01\x00"
RECORD_TYPES = ("SETF", "SETP", "HIDF", "SHWA", "SHOF", "ADED", "ADHP", "ADCT", "STCP", "NSCR", "PSCR",
                "ADJF", "GSNM", "GOTO", "TXTL", "TXTC", "TXTR", "FNTN", "FNTS", "FNTY", "PAGE", "SETB",
                "TCMD")
FAULTS = ("none", "bad-checksum", "bad-header", "huge-length", "wrong-length", "short-body", "duplicate",
          "silence", "slow", "drop")


def frame(kind, payload=b"", sequence=1):
    body = struct.pack(">BB", sequence, ord(kind)) + payload
    return START + struct.pack(">I", len(payload) + 2) + body + struct.pack(">H", sum(body) & 0xFFFF)


def record(kind, code, content=b""):
    """One reply record: type, big-endian D, then the four-byte code and the content."""
    data = code.encode("latin-1") + content
    return kind.encode("ascii") + struct.pack(">I", len(data)) + data


def numbers(*values):
    return struct.pack(">%dI" % len(values), *values)


def setf(code, text):
    return record("SETF", code, text.encode("utf-16-le") + b"\0\0")


# The reply the tests read back: (type, code, numbers, text) for each record.
STANDARD_REPLY = [
    ("SETF", "RGNO", (), "\u0416\u0443\u0440\u043d\u0430\u043b \u767b\u9332-42"),
    ("HIDF", "Btn3", (), None),
    ("SHOF", "Btn4", (), None),
    ("ADED", "Ed01", (1, 2, 3, 4, 0x01020304), None),
    ("GOTO", "Pg02", (7,), None),
    ("TXTC", "Tx01", (10, 20, 300, 40, 0xFFFFFFFF), None),
    ("XXXX", "Unkn", (), None),
    ("TCMD", "    ", (), "SHOW 3"),
    ("NSCR", "    ", (), None),
]


def encode_reply(rows):
    out = b""
    for kind, code, values, text in rows:
        if kind == "SETF":
            out += setf(code, text)
        elif kind == "TCMD":
            out += record(kind, code, text.encode("latin-1") + b"\0")
        else:
            out += record(kind, code, numbers(*values) + (b"tail" if kind == "XXXX" else b""))
    return out


def decode_fields(payload):
    """The field payload: code, ':', UTF-8 value, NUL; ends at "ZZZZ"."""
    fields = []
    at = 0
    while at + 5 <= len(payload):
        code = payload[at:at + 4].decode("latin-1")
        if code == "ZZZZ":
            break
        end = payload.find(b"\0", at + 5)
        if end < 0:
            end = len(payload)
        fields.append([code, payload[at + 5:end].decode("utf-8", "replace")])
        at = end + 1
    return fields


class FrameReader:
    """Splits the incoming bytes into frames; bytes before a start are dropped."""

    def __init__(self):
        self.buffer = bytearray()

    def feed(self, data):
        self.buffer += data

    def next(self):
        start = self.buffer.find(START)
        if start < 0:
            del self.buffer[:max(0, len(self.buffer) - 1)]
            return None
        del self.buffer[:start]
        if len(self.buffer) < 6:
            return None
        (length,) = struct.unpack(">I", self.buffer[2:6])
        if length < 2 or length > 65536:
            del self.buffer[:2]
            return (None, None, None, False)
        if len(self.buffer) < length + 8:
            return None
        whole = bytes(self.buffer[:length + 8])
        del self.buffer[:length + 8]
        sequence, kind = whole[6], chr(whole[7])
        (stored,) = struct.unpack(">H", whole[-2:])
        valid = stored == (sum(whole[6:-2]) & 0xFFFF)
        return (sequence, kind, whole[8:-2], valid)


class Server:
    def __init__(self, options):
        self.options = options
        self.report_file = open(options.report, "a", encoding="utf-8") if options.report else None
        self.reader = FrameReader()
        self.last_accepted = None
        self.packets = 0
        self.reply = frame("D", encode_reply(STANDARD_REPLY), sequence=4)
        self.reply_sends = 0

    def report(self, **event):
        if self.report_file:
            self.report_file.write(json.dumps(event, ensure_ascii=False) + "\n")
            self.report_file.flush()

    def write(self, data):
        if self.options.fault == "slow":
            for byte in data:
                os.write(1, bytes([byte]))
                time.sleep(0.02)
        else:
            os.write(1, data)

    def faulty_reply(self):
        fault = self.options.fault
        reply = bytearray(self.reply)
        if fault == "bad-checksum":
            reply[-1] ^= 0x55
        elif fault == "bad-header":
            reply[0] = 0x02
        elif fault == "huge-length":
            reply[2:6] = struct.pack(">I", 0x7FFFFFF0)
        elif fault == "wrong-length":
            reply[2:6] = struct.pack(">I", len(self.reply) - 8 + 3)
        elif fault == "short-body":
            del reply[len(reply) // 2:]
        return bytes(reply)

    def send_reply(self):
        self.reply_sends += 1
        self.report(event="reply-sent")
        fault = self.options.fault
        if fault == "silence":
            return
        if fault == "drop":
            self.report(event="dropped")
            sys.exit(0)
        # A faulty reply goes out once; its resend after the NAK is whole.
        if self.reply_sends == 1 and fault in ("bad-checksum", "bad-header", "huge-length", "wrong-length",
                                               "short-body"):
            self.write(self.faulty_reply())
            return
        self.write(self.reply)
        if fault == "duplicate" and self.reply_sends == 1:
            self.write(self.reply)

    def on_frame(self, sequence, kind, payload, valid):
        if self.packets < self.options.packets:
            if not valid or kind != "D":
                self.write(frame("N"))
                self.report(event="nak-sent")
                return
            self.write(frame("Y"))
            key = (sequence, payload)
            if key == self.last_accepted:
                self.report(event="duplicate")
                return
            self.last_accepted = key
            self.packets += 1
            self.report(event="fields", sequence=sequence, fields=decode_fields(payload))
            if self.packets == self.options.packets:
                time.sleep(self.options.reply_delay / 1000.0)
                self.send_reply()
            return
        if valid and kind == "Y":
            self.report(event="reply-acknowledged")
            self.report(event="done")
            return
        if self.reply_sends < 6:
            self.send_reply()

    def run(self):
        time.sleep(self.options.start_delay / 1000.0)
        self.write(frame("N"))
        self.report(event="start-nak")
        deadline = time.monotonic() + self.options.deadline
        while time.monotonic() < deadline:
            readable, _, _ = select.select([0], [], [], 0.2)
            if not readable:
                continue
            data = os.read(0, 4096)
            if not data:
                break
            self.reader.feed(data)
            while True:
                got = self.reader.next()
                if got is None:
                    break
                sequence, kind, payload, valid = got
                if sequence is None:
                    self.on_frame(0, "?", b"", False)
                else:
                    self.on_frame(sequence, kind, payload, valid)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--report", default="", help="file that receives the JSON report lines")
    parser.add_argument("--packets", type=int, default=3, help="data packets before the reply")
    parser.add_argument("--fault", choices=FAULTS, default="none")
    parser.add_argument("--start-delay", type=int, default=200, help="milliseconds before the start NAK")
    parser.add_argument("--reply-delay", type=int, default=50, help="milliseconds before the reply")
    parser.add_argument("--deadline", type=float, default=120.0, help="seconds before the server gives up")
    Server(parser.parse_args()).run()


if __name__ == "__main__":
    main()
