#!/usr/bin/env python3
"""Serves the browser build's site as a portal's server should: each file in
the smallest form the browser takes, from the copies compress_site.py wrote
beside it (FILE.br with "Content-Encoding: br", FILE.gz with gzip, else the
file itself), with its own Content-Type (application/wasm for the wasm, which
browsers need to compile it while it downloads) and "Vary: Accept-Encoding"
so caches keep the forms apart. Only the standard library.

Usage: serve.py [--bind ADDRESS] [--port PORT] SITE_DIR
Serves on 127.0.0.1:8080 unless told otherwise; folders are not listed.
"""

import argparse
import http.server
import mimetypes
import os
import sys

# The types the site's files need, whatever the machine's mime tables say.
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".md": "text/markdown; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
}
# Preferred first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q above 0)."""
    accepted = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        name = name.strip().lower()
        quality = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name and quality > 0:
            accepted.add(name)
    if "*" in accepted:
        accepted.update(name for name, _ in ENCODINGS)
    return accepted


def content_type(path):
    extension = os.path.splitext(path)[1].lower()
    return TYPES.get(extension) or mimetypes.guess_type(path)[0] or "application/octet-stream"


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """GET and HEAD of the site's files, precompressed where possible."""

    server_version = "VrakelSite"
    sys_version = ""

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                self.send_response(301)
                self.send_header("Location", self.path.split("?", 1)[0] + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "Not found")
            return None
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        chosen, encoding = path, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                chosen, encoding = path + suffix, name
                break
        try:
            body = open(chosen, "rb")
        except OSError:
            self.send_error(404, "Not found")
            return None
        size = os.fstat(body.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", content_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(size))
        self.send_header("Vary", "Accept-Encoding")
        # The names carry no version: a browser asks again each time, and a
        # file that did not change comes back as quickly as a check can.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        return body

    def list_directory(self, path):
        self.send_error(404, "Not found")
        return None

    def log_message(self, format, *args):
        if not getattr(self.server, "quiet", False):
            super().log_message(format, *args)


def make_server(directory, port=8080, bind="127.0.0.1", quiet=False):
    """A threading server of `directory`; port 0 picks a free one."""

    def handler(*args, **kwargs):
        return SiteHandler(*args, directory=directory, **kwargs)

    server = http.server.ThreadingHTTPServer((bind, port), handler)
    server.daemon_threads = True
    server.quiet = quiet
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit("serve: no index.html in %s (make web builds it)" % args.site)
    server = make_server(args.site, args.port, args.bind)
    print("Serving %s at http://%s:%d/ (Ctrl-C stops it)" % (args.site, args.bind, server.server_address[1]))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
