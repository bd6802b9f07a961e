#!/usr/bin/env python3
"""Serves Quorvand's site (a folder, or the zip that package.sh --web
writes, unpacked into a temporary folder) on 127.0.0.1, for a user to open
or for the tests.

    tools/serve_web.py [SITE] [--port N]

SITE is build/web/web/site by default; port 8080 by default, 0 for any
free one. The first line printed is the address. Every response carries
the page's policy as a header too, with frame-ancestors 'none', which a
<meta> tag cannot give; .wasm is served as application/wasm."""
import argparse
import functools
import http.server
import os
import shutil
import signal
import sys
import tempfile
import zipfile

POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; style-src 'self'; "
          "img-src 'self'; font-src 'self'; manifest-src 'self'; worker-src 'self'; object-src 'none'; "
          "base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".webmanifest": "application/manifest+json",
         ".html": "text/html; charset=utf-8", ".css": "text/css", ".png": "image/png", "": "text/plain; charset=utf-8"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = TYPES

    def end_headers(self):
        self.send_header("Content-Security-Policy", POLICY)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Serves Quorvand's site on 127.0.0.1.")
    parser.add_argument("site", nargs="?", default=os.path.join(top, "build", "web", "web", "site"))
    parser.add_argument("--port", type=int, default=8080)
    options = parser.parse_args()
    unpacked = None
    site = options.site
    if zipfile.is_zipfile(site):
        unpacked = tempfile.mkdtemp(prefix="quorvand-site-")
        with zipfile.ZipFile(site) as archive:
            archive.extractall(unpacked)
        site = unpacked
    if not os.path.isfile(os.path.join(site, "index.html")):
        print("serve_web.py: no index.html in %s (build it: cmake --preset web && cmake --build --preset web)" % site,
              file=sys.stderr)
        return 2
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port),
                                             functools.partial(Handler, directory=site))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
        if unpacked:
            shutil.rmtree(unpacked, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
