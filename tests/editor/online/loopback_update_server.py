"""The update server of the loopback test: HTTPS on 127.0.0.1:443 with the run's own
certificate, a few fixed replies, and an end of its own after a while, so that a run that dies
before its clean-up never keeps the port.

Usage: loopback_update_server.py CERT KEY READY_FILE LIFETIME_SECONDS
"""
import http.server
import os
import ssl
import sys
import threading

NOTICE = "PELLWICK_UPDATE 2\n0.5.20\thttps://localhost/\tNeue Werkzeuge f\u00fcr Karten \u2014 gr\u00fc\u00dfe\n".encode("utf-8")
REPLIES = {
    "/api/update.php?format=notice": (200, NOTICE),
    # Never followed by the editor: a redirect fails the fetch.
    "/api/update.php?format=editor": (302, b""),
    "/exact": (200, b"e" * 16384),
    "/big": (200, b"b" * 16385),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        status, body = REPLIES.get(self.path, (404, b"not here"))
        self.send_response(status)
        if status == 302:
            self.send_header("Location", "https://localhost/api/update.php?format=notice")
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        sys.stderr.write("server: " + (format % args) + "\n")


def main():
    cert, key, ready, lifetime = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    server = http.server.HTTPServer(("127.0.0.1", 443), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    timer = threading.Timer(lifetime, lambda: os._exit(3))
    timer.daemon = True
    timer.start()
    with open(ready, "w") as f:
        f.write(str(os.getpid()))
    server.serve_forever()


if __name__ == "__main__":
    main()
