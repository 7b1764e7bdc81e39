#!/usr/bin/python3
"""Makes the browser build's CJK font: the Noto Sans CJK collection cut down
to the characters the game's own texts use (its phrase tables, overlay texts
and scenes under game/assets), keeping every face and its family name so the
interface picks faces as it does on the desktop. The whole collection is
19.5 MB, too much to load for every player.

Usage: subset_cjk.py SOURCE.ttc ASSETS_DIR OUTPUT.ttc
Needs Debian's python3-fonttools.
"""

import json
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection


def texts_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from texts_of(item)
    elif isinstance(value, list):
        for item in value:
            yield from texts_of(item)


def used_characters(assets):
    characters = set()
    for path in sorted(pathlib.Path(assets).rglob("*.json")):
        with open(path, encoding="utf-8") as file:
            for text in texts_of(json.load(file)):
                characters.update(text)
    # Digits, Latin letters and punctuation, whatever the texts hold, for
    # numbers and names put into them at run time.
    characters.update(chr(c) for c in range(0x20, 0x7F))
    characters.update(chr(c) for c in range(0x3000, 0x3040))  # CJK punctuation
    characters.update(chr(c) for c in range(0xFF00, 0xFFF0))  # full-width forms
    return characters


def main():
    source, assets, output = sys.argv[1:4]
    characters = used_characters(assets)
    options = subset.Options()
    options.name_IDs = ["*"]  # the family names the faces are picked by
    options.name_languages = ["*"]
    options.layout_features = ["*"]
    options.notdef_outline = True
    # The interface rasterizes with stb_truetype, which runs no hinting.
    options.hinting = False
    collection = TTCollection(source)
    for font in collection.fonts:
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=[ord(c) for c in characters])
        subsetter.subset(font)
    pathlib.Path(output).parent.mkdir(parents=True, exist_ok=True)
    collection.save(output, shareTables=True)
    print("subset_cjk: %d characters, %d faces, %d bytes" % (len(characters), len(collection.fonts),
                                                              pathlib.Path(output).stat().st_size))


if __name__ == "__main__":
    main()
