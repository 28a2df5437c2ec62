#!/usr/bin/env python3
"""Serves build-web/ as a phone needs it: brotli or gzip copies to browsers that accept them, the
right types for wasm and the manifest, and no stale page, list or service worker after a rebuild.

Usage: scripts/web/serve.py DIR PORT HOST
"""
import functools
import http.server
import os
import socket
import sys

TYPES = {'.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.js': 'text/javascript',
         '.data': 'application/octet-stream', '.json': 'application/json', '.html': 'text/html; charset=utf-8'}
# Files whose name does not change between builds: always asked again (they say which build is current).
REVALIDATE = ('.html', 'sw.js', 'starvane-files.json', 'loader.js', '.webmanifest')


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            return super().send_head()
        accepted = self.headers.get('Accept-Encoding', '')
        for encoding, suffix in (('br', '.br'), ('gzip', '.gz')):
            if encoding in accepted and os.path.isfile(path + suffix):
                try:
                    f = open(path + suffix, 'rb')
                except OSError:
                    break
                size = os.fstat(f.fileno()).st_size
                self.send_response(200)
                self.send_header('Content-Type', self.guess_type(path))
                self.send_header('Content-Encoding', encoding)
                self.send_header('Content-Length', str(size))
                self.end_headers()
                return f
        return super().send_head()

    def end_headers(self):
        self.send_header('Vary', 'Accept-Encoding')
        name, _, query = self.path.partition('?')
        if query.startswith('v='):
            self.send_header('Cache-Control', 'public, max-age=31536000, immutable')
        elif name.endswith(REVALIDATE) or name.endswith('/'):
            self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        pass


def addresses():
    found = []
    try:
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.connect(('192.0.2.1', 9))  # no packet is sent: this only picks the outgoing interface
        found.append(s.getsockname()[0])
        s.close()
    except OSError:
        pass
    return found or [socket.gethostname()]


def main():
    directory, port, host = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    server = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=directory))
    shown = addresses() if host in ('0.0.0.0', '::', '') else [host if host != '127.0.0.1' else 'localhost']
    for a in shown:
        print('Starvane in the browser: http://%s:%d/starvane.html' % (a, port), flush=True)
    if host not in ('127.0.0.1', 'localhost'):
        print('On a phone on the same network, open that address. Offline play and installing need a secure '
              'page (https or localhost); over plain http on the network the game plays without them.', flush=True)
    print('(Ctrl+C stops the server)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
