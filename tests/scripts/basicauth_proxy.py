#!/usr/bin/env python3
"""A stand-in for the authentication proxy in front of a search server.

Usage: basicauth_proxy.py <port> <server port> <user> <password> <log file>

On 127.0.0.1:<port> it answers GET /Ondo/ondoproxy.dll?<query>: without the
right Basic credentials with 401 and a Basic challenge (body "Unauthorized
search"); with them it passes the query to http://127.0.0.1:<server port>/ondo
and hands back the server's status, X-Ondo-Protocol-Error and body. Each
request is one log line: "<status> <authorised yes|no> <query>".
"""
import base64
import http.client
import http.server
import sys

port, server_port, user, password, log_name = sys.argv[1:6]
expected = "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path, _, query = self.path.partition("?")
        authorised = self.headers.get("Authorization") == expected
        if path != "/Ondo/ondoproxy.dll":
            status = 404
            self.answer(status, b"Not found")
        elif not authorised:
            status = 401
            self.answer(status, b"Unauthorized search", [("WWW-Authenticate", 'Basic realm="Ondo"')])
        else:
            connection = http.client.HTTPConnection("127.0.0.1", int(server_port), timeout=30)
            connection.request("GET", "/ondo?" + query, headers={"User-Agent": "basicauth_proxy"})
            reply = connection.getresponse()
            body = reply.read()
            status = reply.status
            headers = [(name, value) for name, value in reply.getheaders() if name.lower() == "x-ondo-protocol-error"]
            connection.close()
            self.answer(status, body, headers)
        with open(log_name, "a", encoding="utf-8") as log:
            log.write(f"{status} {'yes' if authorised else 'no'} {query}\n")


http.server.ThreadingHTTPServer(("127.0.0.1", int(port)), Handler).serve_forever()
