"""The network peers of the delivery tests, each on 127.0.0.1 at a port the system chooses.

    peers.py xmlrpc  [--tls DIR] [--log FILE] [--path P]  XML-RPC service with the registration calls,
                                                     at path P only (404 elsewhere) or at any path
    peers.py locator [--tls DIR] --status N [--text T] plain-text locator document
    peers.py raw     --reply HEX [--then close|hold]  reads each request, answers with those bytes
    peers.py proxy   --user U --password P            HTTP proxy demanding Basic authentication

The peer prints "PORT <n>" (and "CA <file>" with --tls) once it listens, and ends when its
standard input closes or its deadline passes, so a test that dies leaves nothing behind."""

import argparse
import base64
import http.client
import http.server
import os
import select
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import urllib.parse
import xmlrpc.client
import xmlrpc.server


def make_certificates(folder):
    """A CA and a certificate for 127.0.0.1 signed by it, made by openssl; returns (ca, cert, key)."""
    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, cert = (os.path.join(folder, n) for n in ("peer.key", "peer.csr", "peer.pem"))
    ext = os.path.join(folder, "peer.ext")
    quiet = dict(check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca,
                    "-days", "2", "-subj", "/CN=Sonavel Test CA"], **quiet)
    subprocess.run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
                    "-subj", "/CN=127.0.0.1"], **quiet)
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
                    "-out", cert, "-days", "2", "-extfile", ext], **quiet)
    return ca, cert, key


def secure(server, folder):
    ca, cert, key = make_certificates(folder)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return ca


def describe(value):
    """A parameter as the log writes it: its type and its bytes in hex."""
    if isinstance(value, bool):
        return "boolean:%d" % value
    if isinstance(value, int):
        return "int:%d" % value
    if isinstance(value, xmlrpc.client.Binary):
        return "base64:" + value.data.hex()
    if isinstance(value, str):
        return "string:" + value.encode("utf-8").hex()
    return "other:" + repr(value).encode("utf-8").hex()


class Service:
    """The registration service: a product code "FAULT" draws fault 801."""

    def __init__(self, log):
        self.log = log
        self.lock = threading.Lock()

    def record(self, method, params):
        if self.log:
            with self.lock, open(self.log, "a") as f:
                f.write("\t".join([method] + [describe(p) for p in params]) + "\n")

    def _dispatch(self, method, params):
        if method not in ("generateRegToken", "sendRegistration", "associateDataWithRegistration", "echo"):
            raise xmlrpc.client.Fault(1, "unknown method " + method)
        self.record(method, params)
        first = params[0] if params else None
        code = first.data if isinstance(first, xmlrpc.client.Binary) else first
        if code in ("FAULT", b"FAULT"):
            raise xmlrpc.client.Fault(801, "Unknown product \u00e9")
        if method == "generateRegToken":
            return "TOKEN-" + str(first)
        if method == "echo":
            return first
        return True


def rpc_handler(path):
    class Handler(xmlrpc.server.SimpleXMLRPCRequestHandler):
        rpc_paths = (path,) if path else ()
    return Handler


class QuietXmlRpcServer(socketserver.ThreadingMixIn, xmlrpc.server.SimpleXMLRPCServer):
    daemon_threads = True


class QuietHttpServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def locator_handler(status, text):
    class Locator(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = text.encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass
    return Locator


def read_request(connection):
    """Reads one request's head and its declared body; returns the head."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = connection.recv(65536)
        if not chunk:
            return data
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        chunk = connection.recv(65536)
        if not chunk:
            break
        body += chunk
    return head


def serve_raw(listener, reply, then):
    while True:
        connection, _ = listener.accept()
        read_request(connection)
        connection.sendall(reply)
        if then == "hold":
            threading.Thread(target=lambda c=connection: (c.recv(1), c.close()), daemon=True).start()
        else:
            connection.shutdown(socket.SHUT_RDWR)
            connection.close()


def proxy_handler(user, password):
    expected = "Basic " + base64.b64encode(("%s:%s" % (user, password)).encode()).decode()

    class Proxy(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def authorised(self):
            if self.headers.get("Proxy-Authorization") == expected:
                return True
            self.send_response(407)
            self.send_header("Proxy-Authenticate", 'Basic realm="peers"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return False

        def do_CONNECT(self):
            if not self.authorised():
                return
            host, _, port = self.path.rpartition(":")
            upstream = socket.create_connection((host, int(port)))
            self.send_response(200, "Connection established")
            self.end_headers()
            sockets = [self.connection, upstream]
            while True:
                ready, _, _ = select.select(sockets, [], [], 30)
                if not ready:
                    break
                for s in ready:
                    data = s.recv(65536)
                    if not data:
                        upstream.close()
                        return
                    (upstream if s is self.connection else self.connection).sendall(data)

        def forward(self):
            if not self.authorised():
                return
            target = urllib.parse.urlsplit(self.path)
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length) if length else None
            upstream = http.client.HTTPConnection(target.hostname, target.port or 80, timeout=30)
            headers = {k: v for k, v in self.headers.items() if k.lower() not in ("proxy-authorization", "proxy-connection")}
            upstream.request(self.command, target.path + ("?" + target.query if target.query else ""), body, headers)
            answer = upstream.getresponse()
            data = answer.read()
            self.send_response(answer.status, answer.reason)
            for k, v in answer.getheaders():
                if k.lower() not in ("transfer-encoding", "content-length", "connection"):
                    self.send_header(k, v)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        do_GET = forward
        do_POST = forward

        def log_message(self, *args):
            pass
    return Proxy


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["xmlrpc", "locator", "raw", "proxy"])
    parser.add_argument("--tls")
    parser.add_argument("--log")
    parser.add_argument("--path")
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--text", default="")
    parser.add_argument("--reply")
    parser.add_argument("--then", default="close", choices=["close", "hold"])
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--deadline", type=float, default=120)
    args = parser.parse_args()

    address = ("127.0.0.1", 0)
    ca = None
    if args.kind == "raw":
        listener = socket.socket()
        listener.bind(address)
        listener.listen(8)
        port = listener.getsockname()[1]
        reply = bytes.fromhex(args.reply)
        serve = lambda: serve_raw(listener, reply, args.then)
    else:
        if args.kind == "xmlrpc":
            server = QuietXmlRpcServer(address, requestHandler=rpc_handler(args.path), logRequests=False,
                                       allow_none=True)
            server.register_instance(Service(args.log))
        elif args.kind == "locator":
            server = QuietHttpServer(address, locator_handler(args.status, args.text))
        else:
            server = QuietHttpServer(address, proxy_handler(args.user, args.password))
        if args.tls:
            ca = secure(server, args.tls)
        port = server.server_address[1]
        serve = server.serve_forever

    threading.Thread(target=serve, daemon=True).start()
    print("PORT %d" % port)
    if ca:
        print("CA %s" % ca)
    sys.stdout.flush()
    # Ends with the test: when it closes our input, or at the deadline.
    ready, _, _ = select.select([sys.stdin], [], [], args.deadline)
    if ready:
        sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
