#!/usr/bin/env python3
"""A local HTTPS stand-in for the portal's sign-on and address-book services.

Usage: portal_standin.py <folder> <certificate> <key>

Listens on a free port of 127.0.0.1 over TLS and writes the port to
<folder>/port. Every request is one JSON line in <folder>/requests.log
(method, path, headers, body, tls). Replies come from <folder>/config.json,
read at each request:

  {"id": "alice", "password": "right", "token": "tok123",
   "routes": [{"match": "v=XM", "body": "...", "status": 200,
               "headers": [["Set-Cookie", "a=1"]], "gzip": false,
               "times": 1}, ...]}

The sign-on pair is answered from "id", "password" and "token":
/config/pwtoken_get gives "0\\r\\n<token>\\r\\n" with a cookie "B" for the
right ID and password, else "1\\r\\n"; /config/pwtoken_login gives "0\\r\\n"
with the cookies Y, T and C for the right token sent with "B", else "1\\r\\n".
Any other request takes the first route whose "match" is in the path (or
in the body) and that has "times" left (no "times": any number); with none,
404. "signon_delay" (seconds) holds the sign-on replies back; a route's
"repeat" repeats its body, "gzip" compresses it, "raw_gzip" sends the body
as it is under "Content-Encoding: gzip".
"""
import gzip
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

folder, cert, key = sys.argv[1:4]
lock = threading.Lock()
used = {}


def config():
    try:
        with open(os.path.join(folder, "config.json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=(), compress=False, coded=False):
        if isinstance(body, str):
            body = body.encode("latin-1")
        if compress:
            body = gzip.compress(body)
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if compress or coded:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def record(self, body):
        line = {"method": self.command, "path": self.path, "headers": dict(self.headers.items()),
                "body": body.decode("latin-1"), "tls": isinstance(self.connection, ssl.SSLSocket)}
        with lock, open(os.path.join(folder, "requests.log"), "a", encoding="utf-8") as f:
            f.write(json.dumps(line) + "\n")

    def sign_on(self, conf, path, query):
        if path.startswith("/config/"):
            time.sleep(conf.get("signon_delay", 0))
        if path == "/config/pwtoken_get":
            good = query.get("login") == [conf.get("id")] and query.get("passwd") == [conf.get("password")]
            if good:
                self.answer(200, "0\r\n" + conf.get("token", "tok") + "\r\n", [("Set-Cookie", "B=first; path=/")])
            else:
                self.answer(200, "1\r\n")
            return True
        if path == "/config/pwtoken_login":
            good = query.get("token") == [conf.get("token", "tok")] and "B=first" in self.headers.get("Cookie", "")
            if good:
                self.answer(200, "0\r\n", [("Set-Cookie", "Y=v=1&n=abc; path=/"), ("Set-Cookie", "T=z=def; path=/"),
                                           ("Set-Cookie", "C=other; path=/")])
            else:
                self.answer(200, "1\r\n")
            return True
        return False

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        self.record(body)
        conf = config()
        path, _, query_text = self.path.partition("?")
        if self.sign_on(conf, path, urllib.parse.parse_qs(query_text, keep_blank_values=True)):
            return
        text = body.decode("latin-1")
        for index, route in enumerate(conf.get("routes", [])):
            if route.get("match", "") not in self.path and route.get("match", "") not in text:
                continue
            with lock:
                if "times" in route and used.get(index, 0) >= route["times"]:
                    continue
                used[index] = used.get(index, 0) + 1
            body_text = route.get("body", "")
            if "repeat" in route:
                body_text = body_text * route["repeat"]
            self.answer(route.get("status", 200), body_text, [tuple(h) for h in route.get("headers", [])],
                        route.get("gzip", False), route.get("raw_gzip", False))
            return
        self.answer(404, "no route")

    do_GET = handle_any
    do_POST = handle_any


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(os.path.join(folder, "port.tmp"), "w", encoding="utf-8") as f:
    f.write(str(server.server_address[1]))
os.replace(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
