#!/usr/bin/python3
"""An X.25 PAD's X.28 dialogue for character terminals, for tests of the network log-on.

Reads the terminal's bytes on standard input and answers on standard output (the modem peer runs
it as the remote party of the PAD's access number). The dialogue:

  "...\\r"                 -> the banner "SITA NETWORK"
  "NUI <identity>\\r"      -> the prompt "password:"
  "<password>\\r"          -> "NUI active"
  "PROF 3\\r", "SET ...\\r" -> nothing but a line break
  "<address>\\r"           -> "<address> connected", then the packet server takes the line

A wrong identity, password or address is answered with "ERR" and the dialogue does not go on.
--omit drops one answer (banner, password, active, connected); --echo echoes every byte; --slow
puts milliseconds between the PAD's bytes. What it heard goes to --report as JSON lines
({"event": "pad-line", "line": ...}), with "pad-connected" when the call is made. Arguments after
"--" go to the packet server, which replaces this process once connected.
"""

import argparse
import json
import os
import select
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "packetserver", "packet_server.py")
ANSWERS = ("banner", "password", "active", "connected")


class Pad:
    def __init__(self, options, server_arguments):
        self.options = options
        self.server_arguments = server_arguments
        self.report_file = open(options.report, "a", encoding="utf-8") if options.report else None
        self.line = bytearray()
        self.state = "dots"

    def report(self, **event):
        if self.report_file:
            self.report_file.write(json.dumps(event) + "\n")
            self.report_file.flush()

    def write(self, data):
        if self.options.slow:
            for byte in data:
                os.write(1, bytes([byte]))
                time.sleep(self.options.slow / 1000.0)
        else:
            os.write(1, data)

    def answer(self, which, text):
        if which not in self.options.omit:
            self.write(b"\r\n" + text + b"\r\n")

    def on_line(self, line):
        self.report(event="pad-line", line=line.decode("latin-1"))
        options = self.options
        if self.state == "dots":
            if line.endswith(b"..."):
                self.answer("banner", b"SITA NETWORK")
                self.state = "nui"
        elif self.state == "nui":
            self.step(line == b"NUI " + options.nui.encode(), "password", b"password: ", "password")
        elif self.state == "password":
            self.step(line == options.password.encode(), "active", b"NUI active", "address")
        elif self.state == "address":
            if line.startswith(b"PROF") or line.startswith(b"SET"):
                self.write(b"\r\n")
            else:
                self.step(line == options.address.encode(), "connected", line + b" connected", "connected")
                if self.state == "connected":
                    self.hand_over()

    def step(self, right, answer, text, next_state):
        if not right:
            self.write(b"\r\nERR\r\n")
            self.state = "failed"
            return
        self.answer(answer, text)
        self.state = next_state

    def hand_over(self):
        self.report(event="pad-connected")
        os.execv(sys.executable, [sys.executable, SERVER, "--report", self.options.report, *self.server_arguments])

    def run(self):
        deadline = time.monotonic() + self.options.deadline
        while time.monotonic() < deadline:
            if not select.select([0], [], [], 0.2)[0]:
                continue
            data = os.read(0, 4096)
            if not data:
                return
            for byte in data:
                if self.options.echo:
                    self.write(bytes([byte]))
                if byte in (0x0D, 0x0A):
                    if self.line:
                        line, self.line = bytes(self.line), bytearray()
                        self.on_line(line)
                else:
                    self.line.append(byte)


def main():
    arguments = sys.argv[1:]
    server_arguments = []
    if "--" in arguments:
        cut = arguments.index("--")
        arguments, server_arguments = arguments[:cut], arguments[cut + 1:]
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--nui", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--address", required=True)
    parser.add_argument("--omit", action="append", choices=ANSWERS, default=[])
    parser.add_argument("--echo", action="store_true")
    parser.add_argument("--slow", type=int, default=0)
    parser.add_argument("--report", default="")
    parser.add_argument("--deadline", type=float, default=120.0)
    Pad(parser.parse_args(arguments), server_arguments).run()


if __name__ == "__main__":
    main()
