#include "ui/TextShaper.hpp"

#include <hb.h>

#include <iterator>

#include "engine/Utf8.hpp"
#include "ui/FontSource.hpp"

namespace engine {
namespace {

// How many spaces wide a tab is.
constexpr int kTabSpaces = 4;

// Default-ignorable characters (joiners, variation selectors, marks of
// direction...): HarfBuzz uses them and draws nothing for them, whether or not
// the face maps them.
bool IsDefaultIgnorable(char32_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
         (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
         (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// A character that belongs to the cluster of the one before it.
bool Clings(hb_unicode_funcs_t* unicode, char32_t c) {
  if (IsDefaultIgnorable(c)) return true;
  const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, c);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// A script of its own, not one shared by many (Common) or taken from the
// character before (Inherited).
bool IsStrong(hb_script_t script) {
  return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

bool IsBlank(char32_t c) { return c == ' ' || c == 0x3000; }

// Scripts that read right letter by letter: their text keeps the advances and
// letters it has always been drawn with, without the kerning and ligatures
// of the faces. Every other script gets all of its face's default features.
bool KeepsLetters(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_LATIN || script == HB_SCRIPT_CYRILLIC ||
         script == HB_SCRIPT_GREEK || script == HB_SCRIPT_HAN || script == HB_SCRIPT_HIRAGANA ||
         script == HB_SCRIPT_KATAKANA || script == HB_SCRIPT_HANGUL || script == HB_SCRIPT_BOPOMOFO;
}
constexpr hb_feature_t kLetterFeatures[] = {
    {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

// Where a word may end although no space follows.
bool BreaksAfter(char32_t c) { return c == '.' || c == ',' || c == ';' || c == '!' || c == '?' || c == '"'; }

}  // namespace

TextShaper::TextShaper() : buffer_(hb_buffer_create()) {}

TextShaper::~TextShaper() { hb_buffer_destroy(buffer_); }

void TextShaper::Shape(std::span<const FontSource* const> chain, std::string_view text,
                       std::vector<ShapedGlyph>& glyphs, std::vector<char32_t>& missing) {
  codepoints_.clear();
  offsets_.clear();
  tabs_.clear();
  ForEachCodepoint(text, [&](char32_t c, std::size_t offset) {
    const bool tab = c == '\t';
    if (IsControl(c) && !tab && c != '\n') return;
    codepoints_.push_back(tab ? U' ' : c);
    offsets_.push_back(static_cast<std::uint32_t>(offset));
    tabs_.push_back(tab);
  });
  faces_.assign(codepoints_.size(), 0);
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= codepoints_.size(); ++i) {
    if (i < codepoints_.size() && codepoints_[i] != '\n') continue;
    ShapeParagraph(chain, begin, i, glyphs, missing);
    if (i < codepoints_.size()) {
      ShapedGlyph newline;
      newline.cluster = offsets_[i];
      newline.flags = ShapedGlyph::ClusterStart | ShapedGlyph::NewLine;
      glyphs.push_back(newline);
    }
    begin = i + 1;
  }
}

void TextShaper::ShapeParagraph(std::span<const FontSource* const> chain, std::size_t begin, std::size_t end,
                                std::vector<ShapedGlyph>& glyphs, std::vector<char32_t>& missing) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  // The face of each character.
  for (std::size_t i = begin; i < end; ++i) {
    const char32_t c = codepoints_[i];
    if (i > begin && Clings(unicode, c) && (IsDefaultIgnorable(c) || chain[faces_[i - 1]]->GlyphOf(c) != 0)) {
      faces_[i] = faces_[i - 1];
      continue;
    }
    std::size_t face = 0;
    while (face < chain.size() && chain[face]->GlyphOf(c) == 0) ++face;
    if (face == chain.size()) {
      if (!IsDefaultIgnorable(c)) missing.push_back(c);
      face = i > begin ? faces_[i - 1] : 0;
    }
    faces_[i] = static_cast<std::uint16_t>(face);
  }
  // Runs of one face, cut where the script changes.
  for (std::size_t run = begin; run < end;) {
    const std::uint16_t face = faces_[run];
    std::size_t runEnd = run;
    while (runEnd < end && faces_[runEnd] == face) ++runEnd;
    hb_script_t script = HB_SCRIPT_COMMON;
    for (std::size_t i = run; i < runEnd && !IsStrong(script); ++i)
      script = hb_unicode_script(unicode, codepoints_[i]);
    if (!IsStrong(script)) script = HB_SCRIPT_COMMON;
    std::size_t piece = run;
    for (std::size_t i = run; i < runEnd; ++i) {
      const hb_script_t own = hb_unicode_script(unicode, codepoints_[i]);
      if (!IsStrong(own) || own == script) continue;
      ShapeRun(*chain[face], face, script, begin, end, piece, i, glyphs);
      piece = i;
      script = own;
    }
    ShapeRun(*chain[face], face, script, begin, end, piece, runEnd, glyphs);
    run = runEnd;
  }
}

void TextShaper::ShapeRun(const FontSource& font, std::uint16_t face, std::uint32_t script,
                          std::size_t paragraph, std::size_t paragraphEnd, std::size_t begin, std::size_t end,
                          std::vector<ShapedGlyph>& glyphs) {
  if (begin >= end) return;
  hb_buffer_clear_contents(buffer_);
  // The whole paragraph is given as context, so shaping at the edges of a run
  // sees its neighbours; clusters count code points from the paragraph's start.
  hb_buffer_add_codepoints(buffer_, codepoints_.data() + paragraph,
                           static_cast<int>(paragraphEnd - paragraph),
                           static_cast<unsigned>(begin - paragraph), static_cast<int>(end - begin));
  hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
  const auto hbScript = static_cast<hb_script_t>(script);
  hb_buffer_set_script(buffer_, hbScript);
  // No language: a face's default forms, as a text with no language tag gets.
  const bool letters = KeepsLetters(hbScript);
  hb_shape(font.shaping(), buffer_, letters ? kLetterFeatures : nullptr,
           letters ? static_cast<unsigned>(std::size(kLetterFeatures)) : 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
  std::uint32_t previous = UINT32_MAX;
  for (unsigned g = 0; g < count; ++g) {
    const std::size_t first = paragraph + infos[g].cluster;
    const char32_t c = codepoints_[first];
    ShapedGlyph glyph;
    glyph.glyph = infos[g].codepoint;
    glyph.cluster = offsets_[first];
    glyph.advance = positions[g].x_advance * (tabs_[first] ? kTabSpaces : 1);
    glyph.offsetX = positions[g].x_offset;
    glyph.offsetY = positions[g].y_offset;
    glyph.face = face;
    if (infos[g].cluster != previous) glyph.flags |= ShapedGlyph::ClusterStart;
    if (IsBlank(c)) glyph.flags |= ShapedGlyph::Blank;
    if (BreaksAfter(c)) glyph.flags |= ShapedGlyph::BreakAfter;
    previous = infos[g].cluster;
    glyphs.push_back(glyph);
  }
}

}  // namespace engine
