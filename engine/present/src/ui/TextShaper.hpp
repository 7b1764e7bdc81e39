// TextShaper: turns UTF-8 text into positioned glyphs with HarfBuzz.
//
//   TextShaper shaper;
//   std::vector<ShapedGlyph> glyphs;
//   shaper.Shape(chain, "विज्ञापन", glyphs, missing);
//
// The text is cut into runs, each shaped on its own:
//   - by face: a character comes from the first face of the chain that has
//     it; a combining mark or an invisible joiner stays with the character
//     before it where that face has it too, so a cluster is shaped whole;
//   - by script: characters common to many scripts (spaces, digits,
//     punctuation) join the run they stand in, or the next one at the start.
// Each '\n' ends a paragraph and gives one glyph flagged NewLine. A tab is a
// space four spaces wide; other control characters are left out. A
// character no face has is shaped by the face before it (or the first one),
// which draws its missing-glyph box, and is named in `missing`.
//
// It does not reorder right-to-left text: every run is laid out left to right.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/TextGlyphs.hpp"

struct hb_buffer_t;

namespace engine {

class FontSource;

class TextShaper {
 public:
  TextShaper();
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  // Appends the glyphs of `text`, shaped with the faces of `chain` (at least
  // one), to `glyphs`; every character no face has is appended to `missing`.
  void Shape(std::span<const FontSource* const> chain, std::string_view text,
             std::vector<ShapedGlyph>& glyphs, std::vector<char32_t>& missing);

 private:
  void ShapeParagraph(std::span<const FontSource* const> chain, std::size_t begin, std::size_t end,
                      std::vector<ShapedGlyph>& glyphs, std::vector<char32_t>& missing);
  void ShapeRun(const FontSource& font, std::uint16_t face, std::uint32_t script, std::size_t paragraph,
                std::size_t paragraphEnd, std::size_t begin, std::size_t end,
                std::vector<ShapedGlyph>& glyphs);

  hb_buffer_t* buffer_;
  // The text being shaped: its code points, the byte offset of each, whether
  // it was a tab, and the face each comes from.
  std::vector<std::uint32_t> codepoints_;
  std::vector<std::uint32_t> offsets_;
  std::vector<bool> tabs_;
  std::vector<std::uint16_t> faces_;
};

}  // namespace engine
