#!/usr/bin/python3
"""Makes a font for the browser build cut down to the characters of the
game's own texts: for the Noto Sans CJK collection of the interface (19.5 MB
whole, too much to load for every player), every text under game/assets (its
phrase tables, overlay texts and scenes); for the pen faces the pages are
lettered with, the phrase table alone. A collection keeps every face and its
family name, so the interface picks faces as it does on the desktop.

BLOCKS, where given, are code point ranges kept whole besides the texts'
characters: the scripts the interface's own faces (DejaVu Sans, Lohit
Devanagari) must cover for names and numbers put into texts at run time.

Hinting instructions are dropped: the interface rasterizes with stb_truetype
and shapes with HarfBuzz, neither of which runs them (DejaVu Sans goes from
760 kB to 160 kB with its blocks). Shaping tables are kept whole.

Usage: subset_font.py SOURCE.{ttf,otf,ttc} TEXTS OUTPUT [BLOCKS]
TEXTS is a folder of JSON files (read through) or one JSON file. BLOCKS is a
comma-separated list of hexadecimal ranges, "0020-052F,2000-206F".
Needs Debian's python3-fonttools.
"""

import json
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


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


def used_characters(texts):
    characters = set()
    texts = pathlib.Path(texts)
    for path in sorted(texts.rglob("*.json")) if texts.is_dir() else [texts]:
        with open(path, encoding="utf-8") as file:
            for text in texts_of(json.load(file)):
                characters.update(text)
    # Digits, Latin letters and punctuation, whatever the texts hold, for
    # numbers and names put into them at run time.
    characters.update(chr(c) for c in range(0x20, 0x7F))
    characters.update(chr(c) for c in range(0x3000, 0x3040))  # CJK punctuation
    characters.update(chr(c) for c in range(0xFF00, 0xFFF0))  # full-width forms
    return characters


def parse_blocks(text):
    codes = set()
    for part in filter(None, (p.strip() for p in text.split(","))):
        first, _, last = part.partition("-")
        low, high = int(first, 16), int(last or first, 16)
        if not 0 <= low <= high <= 0x10FFFF:
            raise SystemExit("subset_font: bad block %r" % part)
        codes.update(range(low, high + 1))
    return codes


def main():
    if len(sys.argv) not in (4, 5):
        raise SystemExit(__doc__)
    source, texts, output = sys.argv[1:4]
    codes = {ord(c) for c in used_characters(texts)} | parse_blocks(sys.argv[4] if len(sys.argv) == 5 else "")
    options = subset.Options()
    options.name_IDs = ["*"]  # the family names the faces are picked by
    options.name_languages = ["*"]
    options.layout_features = ["*"]  # Devanagari's conjuncts, CJK's regional forms
    options.notdef_outline = True
    options.hinting = False
    collection = source.lower().endswith((".ttc", ".otc"))
    fonts = TTCollection(source).fonts if collection else [TTFont(source)]
    for font in fonts:
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=codes)
        subsetter.subset(font)
    pathlib.Path(output).parent.mkdir(parents=True, exist_ok=True)
    if collection:
        whole = TTCollection()
        whole.fonts = fonts
        whole.save(output, shareTables=True)
    else:
        fonts[0].save(output)
    print("subset_font: %s, %d code points, %d faces, %d bytes" %
          (pathlib.Path(source).name, len(codes), len(fonts), pathlib.Path(output).stat().st_size))


if __name__ == "__main__":
    main()
