#!/usr/bin/env python3
"""Packs the browser build's site into one zip a portal can upload: the page,
its script, the wasm and the data at the top of the archive (index.html is
the entry), their precompressed .br and .gz copies beside them for servers
that send those as they are, and README.md, the guide to the page's
configuration (config.js) and to the page protocol.

Usage: dist.py SITE_DIR README.md OUTPUT.zip
Only the standard library. Entries carry a fixed date, so the same site
gives the same archive.
"""

import os
import pathlib
import sys
import zipfile

FIXED_DATE = (2020, 1, 1, 0, 0, 0)
# Already compressed: stored as they are.
STORED = (".br", ".gz")


def add(archive, name, data):
    info = zipfile.ZipInfo(name, FIXED_DATE)
    info.external_attr = 0o644 << 16
    stored = name.endswith(STORED)
    info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
    archive.writestr(info, data, compresslevel=None if stored else 9)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    site, readme, output = (pathlib.Path(a) for a in sys.argv[1:4])
    if not (site / "index.html").is_file():
        raise SystemExit("dist: no index.html in %s (make web builds it)" % site)
    files = sorted(p for p in site.rglob("*") if p.is_file() and not p.name.endswith(".part"))
    missing = [p.name for p in files if not p.name.endswith(STORED)
               and not all((p.parent / (p.name + s)).is_file() for s in STORED)]
    if missing:
        raise SystemExit("dist: no compressed copies of %s (tools/web/compress_site.py)" % ", ".join(missing))
    output.parent.mkdir(parents=True, exist_ok=True)
    temporary = output.with_name(output.name + ".part")
    with zipfile.ZipFile(temporary, "w") as archive:
        add(archive, "README.md", readme.read_bytes())
        for path in files:
            add(archive, path.relative_to(site).as_posix(), path.read_bytes())
    os.replace(temporary, output)
    print("dist: %s, %d files, %d bytes" % (output, len(files) + 1, output.stat().st_size))


if __name__ == "__main__":
    main()
