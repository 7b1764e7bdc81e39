// PageLettering: a phrase written onto a page by a hurried hand, in the
// script of its language: each letter a little turned, shrunk or grown and
// off the line, the line itself drifting, the pen pressing unevenly. Each
// script has its face, a hand-lettered one where one is installed (see the
// list in the source), shaped with HarfBuzz so that Devanagari's conjuncts
// and vowel signs come out whole; Devanagari words turn as one, so their
// headline stays joined. Japanese and Chinese wrap between any two
// characters, never before closing punctuation. The glyphs come through the
// engine's TextGlyphs, which the presentation gives a texture's maker.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/TextureCanvas.hpp"

namespace engine {
class TextGlyphs;
}

namespace game::pages {

enum class Script { Latin, Devanagari, Japanese, Chinese, Korean };

// The script a phrase is lettered in: Japanese when it has kana, Korean
// with Hangul, Chinese with Han characters only, Devanagari, else Latin
// (which covers Cyrillic and Turkish too).
Script ScriptOf(std::string_view phrase);
const char* ScriptName(Script script);

// What one lettering did: the script, whether its first face was the
// hand-lettered one, and how many characters no face had (drawn as boxes).
struct LetteringReport {
  Script script = Script::Latin;
  bool handLettered = false;
  std::size_t missing = 0;
};

// Writes `phrase` (UTF-8), wrapped between x0 and x1, its first baseline at
// `baseline` and lines `height` apart (canvas pixels; Latin capitals stand
// about 0.6 `height` tall, CJK characters a little taller), into the
// canvas's ink layer. `squash` is the canvas's rows over its columns for the
// same length on the page it is stretched over (below 1 for a page taller
// than wide), so the letters keep their shapes there. Returns the baseline
// below the last line written, or `baseline` when nothing could be written
// (an empty phrase, no `glyphs`, or no face installed for its script, which
// is logged once). `report`, when given, says what was done.
float Letter(const engine::TextGlyphs* glyphs, engine::texturing::TextureCanvas& canvas,
             engine::texturing::TextureRandom& random, std::string_view phrase, float x0, float x1,
             float baseline, float height, float squash, LetteringReport* report = nullptr);

}  // namespace game::pages
