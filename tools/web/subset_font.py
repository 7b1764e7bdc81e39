#!/usr/bin/python3
"""Makes a browser build's copy of one TrueType font: the whole blocks of the
scripts the game is written in (kept whole, so a name or a number put into a
text at run time still finds its letters), plus every character the game's
own texts use (phrase tables, overlay texts and scenes under game/assets),
without hinting instructions: the interface rasterizes with stb_truetype and
shapes with HarfBuzz, neither of which runs them. Shaping tables are kept
whole. DejaVu Sans goes from 760 kB to 160 kB this way.

Usage: subset_font.py SOURCE.ttf ASSETS_DIR OUTPUT.ttf BLOCKS
BLOCKS is a comma-separated list of hexadecimal code point ranges,
"0020-052F,2000-206F". Needs Debian's python3-fonttools.
"""

import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from subset_cjk import used_characters  # noqa: E402


def parse_blocks(text):
    codes = set()
    for part in text.split(","):
        first, _, last = part.strip().partition("-")
        low, high = int(first, 16), int(last or first, 16)
        if not 0 <= low <= high <= 0x10FFFF:
            raise SystemExit("subset_font: bad block %r" % part)
        codes.update(range(low, high + 1))
    return codes


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    source, assets, output, blocks = sys.argv[1:5]
    codes = parse_blocks(blocks) | {ord(c) for c in used_characters(assets)}
    options = subset.Options()
    options.name_IDs = ["*"]  # the family names the faces are picked by
    options.name_languages = ["*"]
    options.layout_features = ["*"]
    options.notdef_outline = True
    options.hinting = False
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codes)
    subsetter.subset(font)
    pathlib.Path(output).parent.mkdir(parents=True, exist_ok=True)
    font.save(output)
    print("subset_font: %s, %d code points asked for, %d bytes" % (pathlib.Path(source).name, len(codes),
                                                                   pathlib.Path(output).stat().st_size))


if __name__ == "__main__":
    main()
