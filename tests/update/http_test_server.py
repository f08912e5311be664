#!/usr/bin/env python3
"""A local update server for the tests, with faults chosen by the first path segment.

    http_test_server.py --root DIR [--cert CERT --key KEY]

Listens on 127.0.0.1 at a free port and prints "port N" on its first line once it accepts
connections. Requests are /<mode>/<name> (repeated slashes count as one); <name> is a file
below DIR. Modes:

    files        the file, with Content-Length
    404, 500     that status with a short page
    nolength     the file without Content-Length, ended by closing the connection
    chunked      the file in chunks of 1000 bytes
    wronglength  announces twice the file's size, sends the file, closes
    closemid     announces the size, sends half, closes
    stall        announces the size, sends 10 bytes, then nothing for 120 s
    drip         the file in ten pieces, 30 ms apart
    huge         1 GB of digits, generated
    redirectN    a redirect to /redirect(N-1)/<name>; redirect0 redirects to /files/<name>
    loop         a redirect to itself
    tofile       a redirect to file:///etc/hostname
    echo         the request's headers as the body
Every request line is appended to DIR/../requests.log.
"""
import argparse
import os
import re
import ssl
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, fmt, *args):
        with open(os.path.join(os.path.dirname(self.root), "requests.log"), "a") as log:
            log.write(self.requestline + "\n")

    def _file(self, name):
        path = os.path.realpath(os.path.join(self.root, name))
        if not path.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def _status(self, code, body=b"not here\n", headers=()):
        self.send_response(code)
        for key, value in headers:
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _start(self, length=None, extra=()):
        self.send_response(200)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for key, value in extra:
            self.send_header(key, value)
        self.end_headers()

    def do_GET(self):
        path = re.sub("/+", "/", self.path)
        parts = path.lstrip("/").split("/", 1)
        mode = parts[0]
        name = parts[1] if len(parts) > 1 else ""
        if mode == "404":
            return self._status(404)
        if mode == "500":
            return self._status(500, b"broken\n")
        if mode == "loop":
            return self._status(302, b"", [("Location", path)])
        if mode == "tofile":
            return self._status(302, b"", [("Location", "file:///etc/hostname")])
        match = re.fullmatch(r"redirect(\d+)", mode)
        if match:
            n = int(match.group(1))
            target = "/files/" + name if n == 0 else "/redirect%d/%s" % (n - 1, name)
            return self._status(302, b"", [("Location", target)])
        if mode == "echo":
            return self._status(200, str(self.headers).encode())
        if mode == "huge":
            total = 1000 * 1000 * 1000
            self._start(total)
            block = b"1" * 65536
            sent = 0
            try:
                while sent < total:
                    chunk = block[: min(len(block), total - sent)]
                    self.wfile.write(chunk)
                    sent += len(chunk)
            except OSError:
                pass
            return
        body = self._file(name)
        if body is None:
            return self._status(404)
        if mode == "files":
            self._start(len(body))
            self.wfile.write(body)
        elif mode == "nolength":
            self.close_connection = True
            self._start(None, [("Connection", "close")])
            self.wfile.write(body)
        elif mode == "chunked":
            self._start(None, [("Transfer-Encoding", "chunked")])
            for i in range(0, len(body), 1000):
                chunk = body[i : i + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            self.wfile.write(b"0\r\n\r\n")
        elif mode == "wronglength":
            self.close_connection = True
            self._start(2 * len(body) + 1)
            self.wfile.write(body)
        elif mode == "closemid":
            self.close_connection = True
            self._start(len(body))
            self.wfile.write(body[: len(body) // 2])
        elif mode == "stall":
            self._start(len(body))
            self.wfile.write(body[:10])
            self.wfile.flush()
            time.sleep(120)
        elif mode == "drip":
            self._start(len(body))
            step = max(1, len(body) // 10)
            try:
                for i in range(0, len(body), step):
                    self.wfile.write(body[i : i + step])
                    self.wfile.flush()
                    time.sleep(0.03)
            except OSError:
                pass
        else:
            self._status(404)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that went away is part of the faults under test


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    Handler.root = os.path.abspath(args.root)
    server = Server(("127.0.0.1", 0), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    sys.stdout.write("port %d\n" % server.server_address[1])
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
