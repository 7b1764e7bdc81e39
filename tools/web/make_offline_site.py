#!/usr/bin/env python3
"""Makes what lets the page be installed and played offline, in SITE_DIR:

  icon-192.png, icon-512.png  the game's icon, drawn here: a page in a
                              flashlight's beam in the dark forest
  manifest.webmanifest        name, icons, landscape, full screen
  sw.js                       the service worker (from web/sw.js) with this
                              build's version: a digest of every file it keeps

A new build has a new digest, so the browser installs the new worker, which
fills a new cache and drops the old one.

Usage: make_offline_site.py SITE_DIR WORKER_TEMPLATE (python3, standard library only)
"""

import hashlib
import json
import math
import os
import struct
import sys
import zlib

# What the worker keeps: everything the page loads.
KEPT = ["index.html", "config.js", "page-texts.js", "host.js", "portal.js", "page.css", "vrakel.js",
        "vrakel.wasm", "vrakel.data",
        "manifest.webmanifest", "icon-192.png", "icon-512.png"]


def png(width, height, pixel):
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x / width, y / height))
                    for y in range(height))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def icon_pixel(u, v):
    """The icon at (u, v) in 0..1, y down: RGB."""
    # The night: near black, a little blue towards the top.
    r, g, b = 6 + 4 * (1 - v), 7 + 5 * (1 - v), 12 + 14 * (1 - v)
    # Tree trunks at the edges, darker than the sky between them.
    for x0, w in ((0.08, 0.07), (0.86, 0.06), (0.72, 0.035)):
        if x0 <= u <= x0 + w:
            r, g, b = 3, 3, 4
    # The beam: a soft cone from the bottom left up to the page.
    dx, dy = u - 0.18, v - 1.05
    angle = math.atan2(-dy, dx)
    towards = math.atan2(1.05 - 0.45, 0.55 - 0.18)
    spread = abs(angle - towards)
    distance = math.hypot(dx, dy)
    if spread < 0.32:
        light = (1 - spread / 0.32) ** 1.6 * max(0.0, 1.0 - distance / 1.25) * 0.55
        r, g, b = r + 235 * light, g + 225 * light, b + 190 * light
    # The page: pale paper, tilted, with lines of writing.
    cx, cy, tilt = 0.55, 0.45, math.radians(-8)
    px = (u - cx) * math.cos(tilt) - (v - cy) * math.sin(tilt)
    py = (u - cx) * math.sin(tilt) + (v - cy) * math.cos(tilt)
    if abs(px) < 0.17 and abs(py) < 0.22:
        r, g, b = 226, 218, 196
        line = (py + 0.22) / 0.44 * 9
        if 0.12 < (py + 0.22) / 0.44 < 0.88 and abs(px) < 0.12 and line % 1 < 0.28:
            r, g, b = 70, 62, 58
    # A red mark low on the paper, the game's colour.
    if math.hypot(u - 0.6, v - 0.6) < 0.035:
        r, g, b = 154, 16, 16
    return tuple(max(0, min(255, int(c))) for c in (r, g, b))


def main():
    site, template = sys.argv[1], sys.argv[2]
    for size in (192, 512):
        data = png(size, size, icon_pixel)
        path = os.path.join(site, "icon-%d.png" % size)
        if not os.path.exists(path) or open(path, "rb").read() != data:
            with open(path, "wb") as out:
                out.write(data)
    manifest = {
        "name": "Vrakel",
        "short_name": "Vrakel",
        "description": "Eight pages in a dark forest, a flashlight, and something that follows.",
        "start_url": "index.html",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#000000",
        "theme_color": "#000000",
        "icons": [{"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any maskable"},
                  {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any maskable"}],
    }
    with open(os.path.join(site, "manifest.webmanifest"), "w") as out:
        json.dump(manifest, out, indent=2)
    digest = hashlib.sha256()
    for name in KEPT:
        with open(os.path.join(site, name), "rb") as kept:
            digest.update(name.encode() + b"\0" + hashlib.sha256(kept.read()).digest())
    with open(template) as source:
        worker = source.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(KEPT))
    path = os.path.join(site, "sw.js")
    if not os.path.exists(path) or open(path).read() != worker:
        with open(path, "w") as out:
            out.write(worker)


if __name__ == "__main__":
    main()
