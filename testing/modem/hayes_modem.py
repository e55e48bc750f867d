#!/usr/bin/python3
"""A Hayes modem on the master of a pseudo-terminal, for tests of the serial and telephony code.

The program under test holds the slave: what it writes reaches the modem's command interpreter,
or, while a call is connected, the remote party. The test plays the remote party and the
telephone network through this process's standard input and output:

  --greeting HEX: what the remote says as soon as it answers (right after CONNECT).
  --peer NUMBER=COMMAND: a program plays that number's remote party: it gets the program's bytes
      on its standard input, its standard output goes to the line, and its end drops the carrier.

  standard output, one event a line:  READY, LINE <command line>, IGNORED <line> (not at the
      modem's speed), DIAL <number>, CONNECT <rate>, DATA <hex> (the program's bytes to the
      remote), ESCAPE, HANGUP, DROPPED
  standard input, one order a line:   send <hex> (the remote sends), drop (the carrier is lost),
      flood <hex> (the modem repeats these bytes without end), quiet (ends the flood), ring, exit

A pty carries no modem lines, so CTS, DSR and RLSD go out as text lines ("RLSD 1") on the control
descriptor, which the serial port reads.
"""

import argparse
import os
import select
import shlex
import subprocess
import sys
import termios
import time

NUMERIC = {"OK": 0, "CONNECT": 1, "RING": 2, "NO CARRIER": 3, "ERROR": 4, "CONNECT 1200": 5,
           "NO DIALTONE": 6, "BUSY": 7, "NO ANSWER": 8, "CONNECT 2400": 10, "CONNECT 4800": 11,
           "CONNECT 9600": 12, "CONNECT 19200": 14}

SPEEDS = {getattr(termios, "B%d" % rate): rate
          for rate in (300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200)}

OUTCOMES = ("busy", "noanswer", "nodialtone", "nocarrier")


def parse_remote(text):
    """'5551234=connect:9600' or '555=busy' -> (number, outcome, rate)."""
    number, _, what = text.partition("=")
    kind, _, rate = what.partition(":")
    if kind == "connect":
        return number, "connect", int(rate or "0")
    if kind not in OUTCOMES:
        raise argparse.ArgumentTypeError("unknown outcome %r" % what)
    return number, kind, 0


class Modem:
    def __init__(self, options):
        self.master = options.master_fd
        self.control = options.control_fd
        self.speed = options.speed
        self.slow = options.slow / 1000.0
        self.guard = options.guard / 1000.0
        self.dial_delay = options.dial_delay / 1000.0
        self.remotes = {number: (kind, rate) for number, kind, rate in options.remote}
        self.peers = dict(entry.partition("=")[::2] for entry in options.peer)
        self.peer = None
        self.flood = b""
        self.greeting = bytes.fromhex(options.greeting)
        self.out = bytearray()
        self.for_remote = bytearray()
        self.next_byte_at = 0.0
        self.pending = []          # (due, action) for dial results
        self.reset()
        self.online = False        # a call is connected
        self.data_mode = False     # bytes go to the remote, not the interpreter
        self.line = bytearray()
        self.last_input = time.monotonic()
        self.plus_count = 0
        self.plus_at = 0.0
        self.running = True

    def reset(self):
        self.echo = True
        self.quiet = False
        self.verbose = True
        self.registers = {0: 0, 2: 43, 3: 13, 4: 10, 5: 8, 12: 50}

    # -- reports ----------------------------------------------------------------------------------

    @staticmethod
    def event(text):
        sys.stdout.write(text + "\n")
        sys.stdout.flush()

    def lines(self, **states):
        if self.control is None:
            return
        text = "".join("%s %d\n" % (name, 1 if on else 0) for name, on in states.items())
        try:
            os.write(self.control, text.encode())
        except OSError:
            pass

    def send(self, data):
        self.out += data

    def result(self, text):
        if self.quiet:
            return
        if self.verbose:
            self.send(b"\r\n" + text.encode() + b"\r\n")
        else:
            self.send(b"%d\r" % NUMERIC.get(text, NUMERIC["CONNECT"] if text.startswith("CONNECT") else 4))

    # -- the line speed ---------------------------------------------------------------------------

    def line_speed(self):
        try:
            return SPEEDS.get(termios.tcgetattr(self.master)[5], 0)
        except termios.error:
            return 0

    # -- command mode -----------------------------------------------------------------------------

    def command_byte(self, byte):
        at_speed = not self.speed or self.line_speed() == self.speed
        if self.echo and at_speed:
            self.send(bytes([byte]))
        if byte == self.registers[3]:
            line = self.line.decode("latin-1")
            self.line = bytearray()
            if not at_speed:
                self.event("IGNORED " + line)
                return
            self.command_line(line)
        elif byte == self.registers[5]:
            self.line = self.line[:-1]
        elif byte != self.registers[4]:
            self.line.append(byte)
            if len(self.line) > 256:
                del self.line[:-256]

    def command_line(self, line):
        start = line.upper().find("AT")
        if start < 0:
            return
        self.event("LINE " + line[start:])
        rest = line[start + 2:]
        outcome = self.run_commands(rest)
        if outcome:
            self.result(outcome)

    def run_commands(self, text):
        """Runs the commands of one line; returns the result to report, or None."""
        i = 0
        upper = text.upper()
        while i < len(text):
            letter = upper[i]
            i += 1
            if letter == " ":
                continue
            if letter == "D":
                number = "".join(c for c in text[i:] if c.isdigit() or c in "*#,")
                self.dial(number.replace(",", ""))
                return None
            if letter == "S":
                j = i
                while j < len(text) and text[j].isdigit():
                    j += 1
                if j == i:
                    return "ERROR"
                register = int(text[i:j])
                if j < len(text) and text[j] == "?":
                    self.send(b"\r\n%03d\r\n" % self.registers.get(register, 0))
                    i = j + 1
                    continue
                if j < len(text) and text[j] == "=":
                    k = j + 1
                    while k < len(text) and text[k].isdigit():
                        k += 1
                    self.registers[register] = int(text[j + 1:k] or "0") & 0xFF
                    i = k
                    continue
                return "ERROR"
            digit = 0
            if i < len(text) and text[i].isdigit():
                digit = int(text[i])
                i += 1
            if letter == "E":
                self.echo = digit == 1
            elif letter == "Q":
                self.quiet = digit == 1
            elif letter == "V":
                self.verbose = digit == 1
            elif letter == "H":
                if digit == 0:
                    self.hang_up()
            elif letter == "Z":
                self.hang_up()
                self.reset()
            elif letter == "O":
                if not self.online:
                    return "NO CARRIER"
                self.data_mode = True
                return "CONNECT"
            else:
                return "ERROR"
        return "OK"

    def dial(self, number):
        self.event("DIAL " + number)
        kind, rate = self.remotes.get(number, ("nocarrier", 0))
        self.pending.append((time.monotonic() + self.dial_delay, lambda: self.dial_result(kind, rate, number)))

    def dial_result(self, kind, rate, number=""):
        if kind == "connect":
            self.online = True
            self.data_mode = True
            self.lines(RLSD=True)
            self.event("CONNECT %d" % rate)
            self.result("CONNECT %d" % rate if rate else "CONNECT")
            self.send(self.greeting)
            if number in self.peers:
                self.peer = subprocess.Popen(shlex.split(self.peers[number]), stdin=subprocess.PIPE,
                                             stdout=subprocess.PIPE)
            return
        self.result({"busy": "BUSY", "noanswer": "NO ANSWER", "nodialtone": "NO DIALTONE",
                     "nocarrier": "NO CARRIER"}[kind])

    def stop_peer(self):
        if self.peer is not None:
            self.peer.kill()
            self.peer.wait()
            self.peer.stdin.close()
            self.peer.stdout.close()
            self.peer = None

    def hang_up(self):
        self.stop_peer()
        if self.online:
            self.online = False
            self.data_mode = False
            self.lines(RLSD=False)
            self.event("HANGUP")

    # -- data mode --------------------------------------------------------------------------------

    def data_byte(self, byte, now, quiet_before):
        guard_char = self.registers[2]
        if self.plus_count == 3:
            # A byte inside the guard time after "+++": they were data.
            self.release_pluses()
        if byte == guard_char and (self.plus_count > 0 or quiet_before >= self.guard):
            self.plus_count += 1
            self.plus_at = now
            return
        self.release_pluses()
        self.to_remote(bytes([byte]))

    def release_pluses(self):
        if self.plus_count:
            self.to_remote(bytes([self.registers[2]]) * self.plus_count)
            self.plus_count = 0

    def to_remote(self, data):
        self.for_remote += data

    def pass_to_remote(self):
        if self.for_remote:
            self.event("DATA " + self.for_remote.hex())
            if self.peer is not None:
                try:
                    self.peer.stdin.write(bytes(self.for_remote))
                    self.peer.stdin.flush()
                except OSError:
                    pass
            self.for_remote = bytearray()

    def check_escape(self, now):
        if not self.plus_count or now - self.plus_at < self.guard:
            return
        if self.plus_count < 3:
            self.release_pluses()
            self.pass_to_remote()
            return
        self.plus_count = 0
        self.data_mode = False
        self.event("ESCAPE")
        self.result("OK")

    # -- the test's orders ------------------------------------------------------------------------

    def order(self, text):
        word, _, argument = text.strip().partition(" ")
        if word == "send":
            self.send(bytes.fromhex(argument))
        elif word == "drop":
            self.stop_peer()
            if self.online:
                self.online = False
                self.data_mode = False
                self.lines(RLSD=False)
                self.event("DROPPED")
                self.result("NO CARRIER")
        elif word == "flood":
            self.flood = bytes.fromhex(argument)
        elif word == "quiet":
            self.flood = b""
        elif word == "ring":
            self.result("RING")
        elif word == "exit":
            self.running = False

    # -- the loop ---------------------------------------------------------------------------------

    def flush(self, now):
        while self.flood and len(self.out) < 4096:
            self.out += self.flood
        if not self.out:
            return
        if self.slow:
            if now < self.next_byte_at:
                return
            count = 1
            self.next_byte_at = now + self.slow
        else:
            count = len(self.out)
        try:
            written = os.write(self.master, bytes(self.out[:count]))
        except BlockingIOError:
            return
        except OSError:
            # Nobody holds the slave now: what the modem says is lost, as on a line without DTR.
            written = count
        del self.out[:written]

    def run(self):
        os.set_blocking(self.master, False)
        self.lines(CTS=True, DSR=True, RLSD=False)
        self.event("READY")
        inputs = [self.master, sys.stdin.fileno()]
        stdin_text = b""
        while self.running:
            now = time.monotonic()
            for due, action in [p for p in self.pending if p[0] <= now]:
                self.pending.remove((due, action))
                action()
            self.check_escape(now)
            self.flush(now)
            wait = 0.005 if (self.out or self.flood or self.pending or self.plus_count) else 0.2
            writable = [self.master] if self.out and not self.slow else []
            peer_out = [self.peer.stdout] if self.peer is not None else []
            try:
                readable, _, _ = select.select(inputs + peer_out, writable, [], wait)
            except InterruptedError:
                continue
            now = time.monotonic()
            if sys.stdin.fileno() in readable:
                chunk = os.read(sys.stdin.fileno(), 4096)
                if not chunk:
                    break
                stdin_text += chunk
                while b"\n" in stdin_text:
                    text, _, stdin_text = stdin_text.partition(b"\n")
                    self.order(text.decode())
            if peer_out and peer_out[0] in readable:
                said = os.read(peer_out[0].fileno(), 4096)
                if said:
                    self.send(said)
                else:
                    self.order("drop")
            if self.master in readable:
                try:
                    data = os.read(self.master, 4096)
                except (BlockingIOError, InterruptedError):
                    data = b""
                except OSError:
                    # The slave is closed: wait for the program to open it again.
                    time.sleep(0.01)
                    continue
                for byte in data:
                    quiet_before = now - self.last_input
                    self.last_input = now
                    if self.data_mode:
                        self.data_byte(byte, now, quiet_before)
                    else:
                        self.command_byte(byte)
                self.pass_to_remote()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--master-fd", type=int, default=3)
    parser.add_argument("--control-fd", type=int, default=None)
    parser.add_argument("--speed", type=int, default=0, help="answer only at this line speed (0: any)")
    parser.add_argument("--remote", type=parse_remote, action="append", default=[],
                        help="NUMBER=connect:RATE, busy, noanswer, nodialtone or nocarrier")
    parser.add_argument("--slow", type=int, default=0, help="milliseconds between the modem's bytes")
    parser.add_argument("--guard", type=int, default=1000, help="escape guard time in milliseconds")
    parser.add_argument("--greeting", default="", help="bytes (hex) the remote sends as soon as it answers")
    parser.add_argument("--peer", action="append", default=[], help="NUMBER=COMMAND: a program plays the remote")
    parser.add_argument("--dial-delay", type=int, default=100, help="milliseconds from ATD to its result")
    Modem(parser.parse_args()).run()


if __name__ == "__main__":
    main()
