#!/usr/bin/python3
"""Writes page-texts.js, the page's own texts in every language the game's
caption tables give them: the same tables the game's interface reads
(game/assets/Localization/Interface/*.json, keyed by the English text), so
the cover's "Loading…" and "Click to start" speak the player's language
before the game has started. Only the keys the page uses are taken.

Usage: page_texts.py INTERFACE_DIR OUTPUT.js
"""

import json
import pathlib
import sys

KEYS = ("Loading…", "Click to start")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    tables, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    texts = {key: {} for key in KEYS}
    for path in sorted(tables.glob("*.json")):
        with open(path, encoding="utf-8") as file:
            table = json.load(file)
        for key in KEYS:
            row = table.get(key)
            if isinstance(row, dict):
                texts[key].update({language: text for language, text in row.items() if isinstance(text, str)})
    body = json.dumps(texts, ensure_ascii=False, indent=1, sort_keys=True)
    output.parent.mkdir(parents=True, exist_ok=True)
    temporary = output.with_name(output.name + ".part")
    temporary.write_text("// Made by tools/web/page_texts.py from the game's caption tables.\n"
                         "window.VrakelPageTexts = " + body + ";\n", encoding="utf-8")
    temporary.replace(output)


if __name__ == "__main__":
    main()
