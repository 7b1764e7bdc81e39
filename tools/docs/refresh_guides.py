#!/usr/bin/env python3
"""Copies each quoted example region into the guides under docs/ again.

A guide quotes a file with a line `<!-- example: FILE#REGION -->` right above
a fenced block; the region is the text between two `// [REGION]` lines of
FILE (the whole file without #REGION). Run this after editing an example:

    python3 tools/docs/refresh_guides.py
"""

import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
QUOTE = re.compile(r"(<!-- example: (\S+) -->\n```[\w-]*\n)(.*?)(^```)", re.S | re.M)


def region(reference):
    path, _, name = reference.partition("#")
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        text = f.read()
    if not name:
        return text
    mark = "// [%s]\n" % name
    begin = text.index(mark) + len(mark)
    return text[begin:text.index(mark, begin)]


def main():
    docs = os.path.join(ROOT, "docs")
    for name in sorted(os.listdir(docs)):
        if not name.endswith(".md"):
            continue
        path = os.path.join(docs, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        fresh = QUOTE.sub(lambda m: m.group(1) + region(m.group(2)) + m.group(4), text)
        if fresh != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(fresh)
            print("refreshed docs/%s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
