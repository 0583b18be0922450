#!/usr/bin/python3
"""Serves the site as a static host configured for it does: the brotli or gzip copy made at
build time when the browser takes it (Content-Encoding, Vary: Accept-Encoding), the types
the browser needs (application/wasm for the module), files named by their content cached for
a year as immutable, the others revalidated at each start.

    serve.py SITE PORT [--log FILE]

--log: one line per request ("GET /path 200 bytes"), for tests that count what is fetched.
--hold FILE: a request whose path holds a line of FILE waits until that line is gone (for
tests of a game that waits for data still on its way).
--site-from FILE: the folder served is the one FILE names, read at each request (for tests
of a new release at the same address).
--link MBITS,MS: every response shares one link of MBITS Mbit/s and starts MS milliseconds
after its request (a phone's link, for measurements).
"""
import email.utils
import http.server
import os
import sys
import threading
import time

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm', '.bin': 'application/octet-stream', '.png': 'image/png',
    '.css': 'text/css', '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
}
NAMED_LEN = 12  # a content name: stem.<12 hex digits>.ext


def is_named(path):
    parts = os.path.basename(path).split('.')
    return len(parts) >= 3 and len(parts[-2]) == NAMED_LEN and all(c in '0123456789abcdef' for c in parts[-2])


class Handler(http.server.BaseHTTPRequestHandler):
    site = '.'
    site_from = None
    log = None
    hold = None
    rate = 0.0      # bytes per second of the shared link; 0: as fast as it goes
    latency = 0.0   # seconds before each response
    link_free = 0.0  # when the shared link is next free

    @classmethod
    def send_time(cls, n):
        """Waits for n bytes' turn on the shared link."""
        if not cls.rate:
            return
        with cls.lock:
            start = max(time.monotonic(), cls.link_free)
            cls.link_free = start + n / cls.rate
            until = cls.link_free
        time.sleep(max(0.0, until - time.monotonic()))
    lock = threading.Lock()
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def note(self, status, size):
        if Handler.log:
            with Handler.lock, open(Handler.log, 'a') as f:
                f.write('%s %s %d %d\n' % (self.command, self.path, status, size))

    def fail(self, status):
        self.send_response(status)
        self.send_header('Content-Length', '0')
        self.end_headers()
        self.note(status, 0)

    def do_HEAD(self):
        self.do_GET(body=False)

    def held(self, path):
        try:
            with open(Handler.hold) as f:
                return any(line.strip() and line.strip() in path for line in f)
        except OSError:
            return False

    def do_GET(self, body=True):
        path = self.path.split('?', 1)[0].split('#', 1)[0]
        while Handler.hold and self.held(path):
            time.sleep(0.05)
        if Handler.latency:
            time.sleep(Handler.latency)
        if Handler.site_from:
            with open(Handler.site_from) as f:
                Handler.site = f.read().strip()
        rel = os.path.normpath(path.lstrip('/')) if path != '/' else 'index.html'
        if rel.startswith('..') or os.path.isabs(rel):
            return self.fail(403)
        full = os.path.join(Handler.site, rel)
        if os.path.isdir(full):
            full = os.path.join(full, 'index.html')
        if not os.path.isfile(full) or full.endswith(('.br', '.gz')):
            return self.fail(404)
        accept = self.headers.get('Accept-Encoding', '')
        encodings = [e.split(';')[0].strip() for e in accept.split(',')]
        send, encoding = full, None
        for enc, ext in (('br', '.br'), ('gzip', '.gz')):
            if enc in encodings and os.path.isfile(full + ext):
                send, encoding = full + ext, enc
                break
        st = os.stat(full)
        etag = '"%x-%x%s"' % (int(st.st_mtime), st.st_size, '-' + encoding if encoding else '')
        cache = 'public, max-age=31536000, immutable' if is_named(full) else 'no-cache'
        if self.headers.get('If-None-Match') == etag:
            self.send_response(304)
            self.send_header('ETag', etag)
            self.send_header('Cache-Control', cache)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return self.note(304, 0)
        size = os.path.getsize(send)
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(full)[1], 'application/octet-stream'))
        self.send_header('Content-Length', str(size))
        self.send_header('Cache-Control', cache)
        self.send_header('ETag', etag)
        self.send_header('Last-Modified', email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header('Vary', 'Accept-Encoding')
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.end_headers()
        if body:
            with open(send, 'rb') as f:
                while True:
                    chunk = f.read(1 << 14)
                    if not chunk:
                        break
                    Handler.send_time(len(chunk))
                    try:
                        self.wfile.write(chunk)
                    except (BrokenPipeError, ConnectionResetError):
                        return
        self.note(200, size)


def main():
    args = sys.argv[1:]
    for flag, field in (('--log', 'log'), ('--hold', 'hold'), ('--site-from', 'site_from'), ('--link', 'link')):
        if flag in args:
            i = args.index(flag)
            setattr(Handler, field, args[i + 1])
            del args[i:i + 2]
    if getattr(Handler, 'link', None):
        mbits, ms = Handler.link.split(',')
        Handler.rate = float(mbits) * 1e6 / 8
        Handler.latency = float(ms) / 1000
    if len(args) != 2:
        sys.exit('usage: serve.py SITE PORT [--log FILE]')
    Handler.site = args[0]
    server = http.server.ThreadingHTTPServer(('127.0.0.1', int(args[1])), Handler)
    server.daemon_threads = True
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
