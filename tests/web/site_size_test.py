#!/usr/bin/env python3
"""The browser build's site as a portal receives it: every file has its
brotli and gzip copies beside it and they hold exactly that file; all the
brotli copies together fit the download budget; the wasm carries no names
or debugging sections. Prints each file's sizes.

Usage: site_size_test.py SITE_DIR [--budget BYTES]
Exit status 0 when it holds, 1 when it does not, 77 (skipped) when there is
no build of the site or no brotli tool, saying why.
"""

import argparse
import gzip
import pathlib
import shutil
import subprocess
import sys

SKIP = 77
BUDGET = 1_500_000  # bytes of brotli, the whole download


def wasm_custom_sections(data):
    """Names of the custom sections of a wasm module."""
    assert data[:4] == b"\0asm", "not a wasm module"
    names, pos = [], 8
    while pos < len(data):
        kind = data[pos]
        pos += 1
        size = shift = 0
        while True:
            byte = data[pos]
            pos += 1
            size |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                break
        if kind == 0:
            length = data[pos]
            names.append(data[pos + 1:pos + 1 + length].decode("utf-8", "replace"))
        pos += size
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--budget", type=int, default=BUDGET)
    args = parser.parse_args()
    site = pathlib.Path(args.site)
    brotli = shutil.which("brotli")
    if not (site / "vrakel.wasm").is_file():
        print("skipped: no build of the page in %s (make web)" % site)
        return SKIP
    if brotli is None:
        print("skipped: no brotli tool (scripts/setup web installs it)")
        return SKIP
    failures, total = [], 0
    files = sorted(p for p in site.iterdir() if p.is_file() and p.suffix not in (".br", ".gz")
                   and not p.name.endswith(".part"))
    print("%-14s %10s %10s %10s" % ("file", "raw", "gzip", "brotli"))
    for path in files:
        raw = path.read_bytes()
        gz, br = path.with_name(path.name + ".gz"), path.with_name(path.name + ".br")
        if not gz.is_file() or not br.is_file():
            failures.append("%s has no %s copy" % (path.name, ".gz" if not gz.is_file() else ".br"))
            continue
        if gzip.decompress(gz.read_bytes()) != raw:
            failures.append("%s does not hold %s" % (gz.name, path.name))
        unpacked = subprocess.run([brotli, "--decompress", "--stdout", str(br)], capture_output=True)
        if unpacked.returncode != 0 or unpacked.stdout != raw:
            failures.append("%s does not hold %s" % (br.name, path.name))
        total += br.stat().st_size
        print("%-14s %10d %10d %10d" % (path.name, len(raw), gz.stat().st_size, br.stat().st_size))
    print("%-14s %10s %10s %10d (budget %d)" % ("all", "", "", total, args.budget))
    if total > args.budget:
        failures.append("the site is %d bytes of brotli, over the budget of %d" % (total, args.budget))
    extra = [name for name in wasm_custom_sections((site / "vrakel.wasm").read_bytes())
             if name == "name" or name.startswith(".debug") or name == "sourceMappingURL"]
    if extra:
        failures.append("vrakel.wasm carries %s" % ", ".join(extra))
    for failure in failures:
        print("FAILED: " + failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
