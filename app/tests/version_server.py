#!/usr/bin/python3
"""HTTPS and plain HTTP servers on 127.0.0.1 for the release-check tests.

Usage: version_server.py <folder> <running version>. Makes a self-signed certificate for 127.0.0.1
in the folder with openssl, serves the answers below, writes "<https port> <http port>" to
<folder>/ports and runs until it is ended (at most two minutes)."""
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time

folder, running = sys.argv[1], sys.argv[2]
cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
subprocess.run(["/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                "-keyout", key, "-out", cert], check=True, capture_output=True)

ANSWERS = {
    "/newer": b"Quorvantis&R=99.0.0&D=2031-01-01&N=Many fixes\n",
    "/same": ("&R=%s&D=today\n" % running).encode(),
    "/garbage": bytes(range(256)) * 8,
    "/big": b"&R=99.0" + b"x" * (100 * 1024),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/slow":
            time.sleep(5)
        if self.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d/newer" % plain.server_address[1])
            self.end_headers()
            return
        body = ANSWERS.get(self.path, b"&R=99.0\n")
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
secure.socket = context.wrap_socket(secure.socket, server_side=True)
plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
for server in (secure, plain):
    threading.Thread(target=server.serve_forever, daemon=True).start()
with open(os.path.join(folder, "ports.tmp"), "w") as f:
    f.write("%d %d\n" % (secure.server_address[1], plain.server_address[1]))
os.rename(os.path.join(folder, "ports.tmp"), os.path.join(folder, "ports"))
threading.Event().wait(120)
