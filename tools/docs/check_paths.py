#!/usr/bin/env python3
"""Checks that every path the README and the guides name in backticks exists.

A backticked word outside code blocks is taken for a path in the tree when its
first part is a top-level entry of the repository (`engine/src/core`,
`tests/common/EngineFixture.hpp`) or an entry beside the guide
(`examples/provider/` in docs/). It may also be an include path
(`engine/World.hpp`, `zorva/settings/Providers.hpp`), a glob
(`engine/src/audio/Synth*`) or a list in braces (`sdk/{include/zorva,src}/ads`);
words with a placeholder (`<Network>Ads.hpp`, `fuzz_NAME.cpp`) are left alone.

    python3 tools/docs/check_paths.py     (exit status 1, naming each, when one is missing)
"""

import glob
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
INCLUDE_DIRS = ["engine/include", "engine/present/include", "sdk/include", "game/include"]
CODE_BLOCK = re.compile(r"^```.*?^```", re.S | re.M)
BACKTICKED = re.compile(r"`([^`\n]+)`")


def top_level():
    try:
        tracked = subprocess.run(["git", "-C", ROOT, "ls-files"], check=True, capture_output=True,
                                 text=True).stdout.split("\n")
        return {path.split("/")[0] for path in tracked if path}
    except (OSError, subprocess.CalledProcessError):  # a source tree without git
        return set(os.listdir(ROOT))


def expand_braces(word):
    match = re.search(r"\{([^{}]*)\}", word)
    if not match:
        return [word]
    return [expanded for choice in match.group(1).split(",")
            for expanded in expand_braces(word[:match.start()] + choice + word[match.end():])]


def exists(path):
    return bool(glob.glob(path)) if any(c in path for c in "*?[") else os.path.exists(path)


def candidates(word, guide_dir, entries):
    """The places `word` may name, or None when it is not a path in the tree."""
    word = re.sub(r":\d+$", "", word.split("#")[0])
    if not word or " " in word or "/" not in word or "://" in word:
        return None
    if "<" in word or "NAME" in word or word.startswith(("/", "~", "$", "-", "..")):
        return None
    first = word.split("/")[0]
    beside_guide = guide_dir != ROOT and os.path.exists(os.path.join(guide_dir, first))
    if first not in entries and not beside_guide:
        return None
    places = []
    for path in expand_braces(word):
        places.append([os.path.join(ROOT, path), os.path.join(guide_dir, path)] +
                      [os.path.join(ROOT, d, path) for d in INCLUDE_DIRS])
    return places


def main():
    entries = top_level()
    guides = [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md")))
    missing = []
    for guide in guides:
        with open(guide, encoding="utf-8") as f:
            text = f.read()
        prose = CODE_BLOCK.sub(lambda m: "\n" * m.group(0).count("\n"), text)
        for number, line in enumerate(prose.split("\n"), 1):
            for word in BACKTICKED.findall(line):
                places = candidates(word.strip(), os.path.dirname(guide), entries)
                if places is None:
                    continue
                # Every path of a brace list must exist, each in one of its places.
                if not all(any(exists(p) for p in alternatives) for alternatives in places):
                    missing.append("%s:%d: `%s` names nothing in the tree" %
                                   (os.path.relpath(guide, ROOT), number, word))
    for line in missing:
        print(line)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
