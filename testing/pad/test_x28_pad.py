"""The PAD's dialogue over pipes, and its hand-over to the packet server."""

import os
import select
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENEROUS = 10.0
NAK = bytes.fromhex("010000000002014E004F")
ACCOUNT = ["--nui", "ID7", "--password", "pw9", "--address", "31060"]


class PadRun:
    def __init__(self, *arguments):
        self.process = subprocess.Popen([sys.executable, os.path.join(HERE, "x28_pad.py"), *ACCOUNT, *arguments,
                                         "--", "--start-delay", "0", "--deadline", "20"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def close(self):
        self.process.kill()
        self.process.wait()
        self.process.stdin.close()
        self.process.stdout.close()

    def say(self, text):
        self.process.stdin.write(text)
        self.process.stdin.flush()

    def hear(self, within=1.0, until_text=None):
        """What the PAD says within the time, or until `until_text` went by."""
        got = b""
        until = time.monotonic() + within
        while until_text is None or until_text not in got:
            left = until - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                return got
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                return got
            got += chunk
        return got


class PadTest(unittest.TestCase):
    def run_pad(self, *arguments):
        pad = PadRun(*arguments)
        self.addCleanup(pad.close)
        return pad

    def test_the_dialogue_then_the_packet_server(self):
        pad = self.run_pad()
        steps = [(b"...\r", b"SITA NETWORK"), (b"NUI ID7\r", b"password"), (b"pw9\r", b"active"),
                 (b"PROF 3\r", b"\r\n"), (b"SET 6:1,4:2\r", b"\r\n"), (b"SET 2:0\r", b"\r\n"),
                 (b"31060\r", b"connected")]
        heard = b""
        for said, answer in steps:
            pad.say(said)
            heard = pad.hear(GENEROUS, answer)
            self.assertIn(answer, heard, said)
        heard += pad.hear(GENEROUS, NAK)
        self.assertIn(NAK, heard, "the packet server sends its start NAK")

    def test_omitted_answers_and_wrong_account(self):
        for omitted, said in (("banner", b"...\r"), ("password", b"...\rNUI ID7\r"),
                              ("active", b"...\rNUI ID7\rpw9\r"), ("connected", b"...\rNUI ID7\rpw9\r31060\r")):
            with self.subTest(omitted=omitted):
                pad = self.run_pad("--omit", omitted)
                pad.say(said)
                heard = pad.hear()
                self.assertNotIn({"banner": b"SITA", "password": b"password", "active": b"active",
                                  "connected": b"connected"}[omitted], heard)
        pad = self.run_pad()
        pad.say(b"...\rNUI ID8\r")
        heard = pad.hear()
        self.assertIn(b"ERR", heard)
        self.assertNotIn(b"password", heard)

    def test_echo_and_slow(self):
        pad = self.run_pad("--echo", "--slow", "20")
        started = time.monotonic()
        pad.say(b"...\r")
        heard = b""
        while b"NETWORK\r\n" not in heard and time.monotonic() - started < GENEROUS:
            heard += pad.hear(0.5)
        self.assertTrue(heard.startswith(b"...\r\r\nSITA NETWORK"), heard)
        self.assertGreater(time.monotonic() - started, 18 * 0.02 * 0.9)


if __name__ == "__main__":
    unittest.main()
