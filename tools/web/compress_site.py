#!/usr/bin/python3
"""Writes the precompressed copies a web server hands out: FILE.br (brotli,
best quality, Debian's brotli tool) and FILE.gz (gzip, best level) beside
every file of the site, so a server sends the smallest form the browser
takes with no work per request. A copy newer than its file is kept; a copy
whose file is gone is removed.

Usage: compress_site.py SITE_DIR
"""

import concurrent.futures
import functools
import gzip
import os
import pathlib
import shutil
import subprocess
import sys

SUFFIXES = (".br", ".gz")


def fresh(copy, source):
    return copy.exists() and copy.stat().st_mtime_ns >= source.stat().st_mtime_ns


def write_gzip(source, copy):
    temporary = copy.with_name(copy.name + ".part")
    with open(source, "rb") as src, open(temporary, "wb") as raw:
        # No name and no time in the header: the same file gives the same bytes.
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as out:
            shutil.copyfileobj(src, out)
    os.replace(temporary, copy)


def write_brotli(brotli, source, copy):
    temporary = copy.with_name(copy.name + ".part")
    subprocess.run([brotli, "--quality=11", "--force", "--output=" + str(temporary), str(source)], check=True)
    os.replace(temporary, copy)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    site = pathlib.Path(sys.argv[1])
    brotli = shutil.which("brotli")
    if brotli is None:
        raise SystemExit("compress_site: no brotli tool (Debian's brotli; scripts/setup web installs it)")
    jobs = []
    for path in sorted(site.rglob("*")):
        if not path.is_file() or path.name.endswith(".part"):
            continue
        if path.suffix in SUFFIXES:
            if not path.with_suffix("").exists():
                path.unlink()
            continue
        gz, br = path.with_name(path.name + ".gz"), path.with_name(path.name + ".br")
        if not fresh(gz, path):
            jobs.append((write_gzip, path, gz))
        if not fresh(br, path):
            jobs.append((functools.partial(write_brotli, brotli), path, br))
    # The big files take seconds each at the best levels: side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        for done in [pool.submit(*job) for job in jobs]:
            done.result()
    written = len(jobs)
    if written:
        print("compress_site: %d copies written in %s" % (written, site))


if __name__ == "__main__":
    main()
