"""The Hayes modem peer, driven through a real pty as the serial code drives it."""

import os
import select
import socket
import subprocess
import sys
import termios
import time
import tty
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENEROUS = 10.0  # seconds; every wait ends as soon as its answer is there


class ModemRun:
    """One modem process on a fresh pty; this side holds the slave, as the program would."""

    def __init__(self, *arguments, speed=9600):
        master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.set_speed(speed)
        self.control, peer_control = socket.socketpair()
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "hayes_modem.py"), "--master-fd", str(master),
             "--control-fd", str(peer_control.fileno()), *arguments],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, pass_fds=(master, peer_control.fileno()))
        os.close(master)
        peer_control.close()
        self.events = b""
        self.expect_event("READY")

    def close(self):
        self.process.kill()
        self.process.wait()
        self.process.stdin.close()
        self.process.stdout.close()
        os.close(self.slave)
        self.control.close()

    def set_speed(self, rate):
        attributes = termios.tcgetattr(self.slave)
        attributes[4] = attributes[5] = getattr(termios, "B%d" % rate)
        termios.tcsetattr(self.slave, termios.TCSANOW, attributes)

    def write(self, data):
        os.write(self.slave, data)

    def order(self, text):
        self.process.stdin.write(text.encode() + b"\n")
        self.process.stdin.flush()

    def read_until(self, ending, within=GENEROUS):
        """The modem's bytes up to and including `ending`; fails the test when it does not come."""
        got = b""
        until = time.monotonic() + within
        while not got.endswith(ending):
            left = until - time.monotonic()
            if left <= 0 or not select.select([self.slave], [], [], left)[0]:
                raise AssertionError("modem said %r, not %r" % (got, ending))
            got += os.read(self.slave, 1)
        return got

    def read_exactly(self, count, within=GENEROUS):
        got = b""
        until = time.monotonic() + within
        while len(got) < count:
            left = until - time.monotonic()
            if left <= 0 or not select.select([self.slave], [], [], left)[0]:
                raise AssertionError("modem said only %r" % got)
            got += os.read(self.slave, count - len(got))
        return got

    def remote_received(self, count):
        """What the program sent the remote party, from the DATA events, `count` bytes of it."""
        data = b""
        while len(data) < count:
            data += bytes.fromhex(self.expect_event("DATA")[5:])
        return data

    def read_for(self, seconds):
        """Whatever the modem says within `seconds`."""
        got = b""
        until = time.monotonic() + seconds
        while (left := until - time.monotonic()) > 0:
            if select.select([self.slave], [], [], left)[0]:
                got += os.read(self.slave, 4096)
        return got

    def expect_event(self, prefix, within=GENEROUS):
        """The next event line starting with `prefix`; those before it are passed over."""
        until = time.monotonic() + within
        while True:
            while b"\n" in self.events:
                line, _, self.events = self.events.partition(b"\n")
                if line.decode().startswith(prefix):
                    return line.decode()
            left = until - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise AssertionError("no event %r" % prefix)
            self.events += os.read(self.process.stdout.fileno(), 4096)

    def modem_lines(self):
        """The lines reported on the control socket so far, the last value of each."""
        states = {}
        self.control.setblocking(False)
        try:
            text = self.control.recv(4096).decode()
        except BlockingIOError:
            text = ""
        for line in text.splitlines():
            name, value = line.split()
            states[name] = value == "1"
        return states


class ModemTest(unittest.TestCase):
    def start(self, *arguments, **options):
        modem = ModemRun(*arguments, **options)
        self.addCleanup(modem.close)
        return modem


class CommandMode(ModemTest):
    def test_settings_shape_the_replies(self):
        modem = self.start()
        modem.write(b"AT\r")
        self.assertEqual(modem.read_until(b"OK\r\n"), b"AT\r\r\nOK\r\n")  # echo is on at first
        cases = [
            (b"ATE0\r", b"ATE0\r\r\nOK\r\n"),      # echoed up to the point it takes effect
            (b"ATV0\r", b"0\r"),
            (b"ATX\r", b"4\r"),                     # an unknown command is ERROR
            (b"ATV1S0=2\r", b"\r\nOK\r\n"),
            (b"ATS0?\r", b"\r\n002\r\n\r\nOK\r\n"),
            (b"garbage before AT\r", b"\r\nOK\r\n"),  # anything before "AT" is passed over
        ]
        for command, reply in cases:
            with self.subTest(command=command):
                modem.write(command)
                self.assertEqual(modem.read_exactly(len(reply)), reply)
        modem.write(b"ATQ1\r")
        self.assertEqual(modem.read_for(0.3), b"")
        modem.write(b"ATZ\r")
        self.assertEqual(modem.read_until(b"OK\r\n"), b"\r\nOK\r\n")  # the reset brings replies back
        modem.write(b"AT\r")
        self.assertEqual(modem.read_until(b"OK\r\n"), b"AT\r\r\nOK\r\n")  # and the echo

    def test_answers_only_at_its_speed(self):
        modem = self.start("--speed", "2400", speed=9600)
        modem.write(b"ATE0\r")
        self.assertEqual(modem.expect_event("IGNORED"), "IGNORED ATE0")
        self.assertEqual(modem.read_for(0.3), b"")
        modem.set_speed(2400)
        modem.write(b"ATE0\r")
        self.assertEqual(modem.read_until(b"OK\r\n"), b"ATE0\r\r\nOK\r\n")

    def test_slow_modem_says_a_byte_at_a_time(self):
        modem = self.start("--slow", "100")
        modem.write(b"ATE0\r")
        started = time.monotonic()
        modem.read_until(b"\r\nOK\r\n")
        # Eleven bytes a tenth of a second apart cannot come in less than a second.
        self.assertGreaterEqual(time.monotonic() - started, 0.9)

    def test_flooding_modem_never_stops_until_told(self):
        modem = self.start()
        modem.order("flood " + b"RING\r\n".hex())
        self.assertGreater(len(modem.read_for(0.5)), 1000)
        modem.order("quiet")
        modem.read_for(0.3)
        self.assertEqual(modem.read_for(0.3), b"")


class Dialling(ModemTest):
    REMOTES = ["--remote", "100=connect:9600", "--remote", "101=connect:2400", "--remote", "102=busy",
               "--remote", "103=noanswer", "--remote", "104=nodialtone", "--remote", "105=nocarrier",
               "--remote", "106=connect"]

    def test_results_by_number_verbal_and_numeric(self):
        cases = [("100", "CONNECT 9600", b"12\r"), ("101", "CONNECT 2400", b"10\r"), ("102", "BUSY", b"7\r"),
                 ("103", "NO ANSWER", b"8\r"), ("104", "NO DIALTONE", b"6\r"), ("105", "NO CARRIER", b"3\r"),
                 ("999", "NO CARRIER", b"3\r"), ("106", "CONNECT", b"1\r")]
        for number, verbal, numeric in cases:
            for verbose in (True, False):
                with self.subTest(number=number, verbose=verbose):
                    modem = self.start(*self.REMOTES)
                    modem.write(b"ATE0\r")
                    modem.read_until(b"OK\r\n")
                    modem.write(b"ATV%d\r" % verbose)
                    modem.read_until(b"OK\r\n" if verbose else b"0\r")
                    modem.write(b"ATDT" + number.encode() + b"\r")
                    self.assertEqual(modem.expect_event("DIAL"), "DIAL " + number)
                    want = b"\r\n" + verbal.encode() + b"\r\n" if verbose else numeric
                    self.assertEqual(modem.read_until(want), want)
                    self.assertEqual(modem.modem_lines().get("RLSD"), verbal.startswith("CONNECT"))

    def connected(self, *extra):
        modem = self.start(*self.REMOTES, "--guard", "200", *extra)
        modem.write(b"ATE0DT100\r")
        modem.read_until(b"CONNECT 9600\r\n")
        modem.expect_event("CONNECT 9600")
        return modem

    def test_the_remote_may_speak_first(self):
        modem = self.start(*self.REMOTES, "--greeting", b"login:".hex())
        modem.write(b"ATE0DT100\r")
        self.assertEqual(modem.read_until(b"login:"), b"ATE0DT100\r\r\nCONNECT 9600\r\nlogin:")

    def test_data_goes_both_ways_until_the_escape(self):
        modem = self.connected()
        modem.write(b"hello+")
        modem.write(b"++x")  # "+++" right after data is data
        self.assertEqual(modem.remote_received(9), b"hello+++x")
        modem.order("send " + b"\x00\r\nreply".hex())
        self.assertEqual(modem.read_until(b"reply"), b"\x00\r\nreply")

        time.sleep(0.3)  # the guard time before
        modem.write(b"+++")
        modem.expect_event("ESCAPE")
        self.assertEqual(modem.read_until(b"OK\r\n"), b"\r\nOK\r\n")
        modem.write(b"ATO\r")
        modem.read_until(b"CONNECT\r\n")
        modem.write(b"more")
        self.assertEqual(modem.remote_received(4), b"more")

    def test_carrier_drop_and_hang_up(self):
        modem = self.connected()
        modem.modem_lines()
        modem.order("drop")
        modem.expect_event("DROPPED")
        self.assertEqual(modem.read_until(b"NO CARRIER\r\n"), b"\r\nNO CARRIER\r\n")
        self.assertEqual(modem.modem_lines(), {"RLSD": False})
        modem.write(b"ATO\r")
        self.assertEqual(modem.read_until(b"NO CARRIER\r\n"), b"\r\nNO CARRIER\r\n")

        modem.write(b"ATDT100\r")
        modem.read_until(b"CONNECT 9600\r\n")
        time.sleep(0.3)
        modem.write(b"+++")
        modem.read_until(b"OK\r\n")
        modem.write(b"ATH0\r")
        modem.expect_event("HANGUP")
        modem.read_until(b"OK\r\n")
        self.assertEqual(modem.modem_lines().get("RLSD"), False)

    def test_a_program_may_play_the_remote(self):
        # It echoes three bytes, then ends, which drops the carrier.
        modem = self.start("--remote", "200=connect:9600", "--peer", "200=/usr/bin/head -c 3")
        modem.write(b"ATE0DT200\r")
        modem.read_until(b"CONNECT 9600\r\n")
        modem.write(b"abc")
        self.assertEqual(modem.read_until(b"abc"), b"abc")
        modem.expect_event("DROPPED")
        self.assertEqual(modem.read_until(b"NO CARRIER\r\n"), b"\r\nNO CARRIER\r\n")


if __name__ == "__main__":
    unittest.main()
