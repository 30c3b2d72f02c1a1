"""The update and banner server of the loopback test: HTTPS on 127.0.0.1:443 with the run's
own certificate, a few fixed replies, a body that never stops dripping, and an end of its own
after a while, so that a run that dies before its clean-up never keeps the port.

Usage: loopback_update_server.py CERT KEY READY_FILE LIFETIME_SECONDS
"""
import http.server
import os
import ssl
import sys
import struct
import threading
import time

NOTICE = "PELLWICK_UPDATE 2\n0.5.20\thttps://localhost/\tNeue Werkzeuge f\u00fcr Karten \u2014 gr\u00fc\u00dfe\n".encode("utf-8")


def banner_gif():
    """A 414 x 60 GIF: columns 0 to 99 blue, the rest green. Every code is 3 bits wide: a
    clear code before every second pixel keeps the LZW table from growing."""
    width, height = 414, 60
    out = bytearray(b"GIF89a" + struct.pack("<HH", width, height) + bytes([0x91, 3, 0]))
    out += bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])  # red, green, blue, white
    out += bytes([0x2C]) + struct.pack("<HHHH", 0, 0, width, height) + bytes([0, 2])
    codes = []
    for n in range(width * height):
        if n % 2 == 0:
            codes.append(4)
        codes.append(2 if n % width < 100 else 1)
    codes.append(5)
    data, buffer, count = bytearray(), 0, 0
    for code in codes:
        buffer |= code << count
        count += 3
        while count >= 8:
            data.append(buffer & 0xFF)
            buffer >>= 8
            count -= 8
    if count:
        data.append(buffer & 0xFF)
    for i in range(0, len(data), 255):
        piece = data[i:i + 255]
        out += bytes([len(piece)]) + piece
    out += b"\x00\x3B"
    return bytes(out)


BANNER_LIST = (
    "PELLWICK_BANNERS 1\n"
    "1\thttps://localhost/banner/banner1.gif\thttps://localhost/\tLoopback banner\t0\t0\t1\t1\n"
).encode("utf-8")
DRIP_PIECE = 4096
DRIP_SECONDS = 0.02

REPLIES = {
    "/api/update.php?format=notice": (200, NOTICE),
    # Never followed by the editor: a redirect fails the fetch.
    "/api/update.php?format=editor": (302, b""),
    "/exact": (200, b"e" * 16384),
    "/big": (200, b"b" * 16385),
    "/empty": (200, b""),
    "/api/banners.php?format=editor": (200, BANNER_LIST),
    "/banner/banner1.gif": (200, banner_gif()),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/drip":
            self.drip()
            return
        status, body = REPLIES.get(self.path, (404, b"not here"))
        self.send_response(status)
        if status == 302:
            self.send_header("Location", "https://localhost/api/update.php?format=notice")
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def drip(self):
        """A body that keeps arriving, a little at a time, well within every receive time-out,
        and never ends before the client gives up (or 60 seconds pass)."""
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(100 * 1024 * 1024))
        self.end_headers()
        end = time.monotonic() + 60
        try:
            while time.monotonic() < end:
                self.wfile.write(b"d" * DRIP_PIECE)
                self.wfile.flush()
                time.sleep(DRIP_SECONDS)
        except OSError:
            pass

    def log_message(self, format, *args):
        sys.stderr.write("server: " + (format % args) + "\n")


def main():
    cert, key, ready, lifetime = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    # Threads: a dripping body must not hold up the requests after it.
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 443), Handler)
    server.daemon_threads = True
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
