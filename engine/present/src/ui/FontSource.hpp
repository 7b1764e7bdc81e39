// FontSource: one face of a font file, read by both halves of the text path:
// HarfBuzz shapes with it, stb_truetype rasterises its glyphs by index.
//
// HarfBuzz stays behind this class and TextShaper; nothing else in the
// interface sees its types.
#pragma once

#include <stb_truetype.h>

#include <cstdint>
#include <vector>

struct hb_font_t;

namespace engine {

class FontSource {
 public:
  // Face `index` of the file `bytes` (a collection holds several); the bytes
  // must outlive the source. valid() says whether they held that face.
  FontSource(const std::vector<unsigned char>& bytes, int index);
  ~FontSource();
  FontSource(const FontSource&) = delete;
  FontSource& operator=(const FontSource&) = delete;

  bool valid() const { return font_ != nullptr; }
  const std::vector<unsigned char>& bytes() const { return bytes_; }
  int index() const { return index_; }

  // The face's glyph for `c`; 0 when it has none.
  std::uint32_t GlyphOf(char32_t c) const;
  // Font units per em; shaped advances and offsets are in these units.
  int unitsPerEm() const { return unitsPerEm_; }
  // Pixels per font unit for text `pixels` high from ascent to descent,
  // which is how ImGui measures a font's size.
  float ScaleForPixelHeight(float pixels) const { return stbtt_ScaleForPixelHeight(&info_, pixels); }
  // The ascent in font units.
  int ascent() const { return ascent_; }

  hb_font_t* shaping() const { return font_; }
  const stbtt_fontinfo& outlines() const { return info_; }

 private:
  const std::vector<unsigned char>& bytes_;
  int index_;
  stbtt_fontinfo info_{};
  hb_font_t* font_ = nullptr;
  int unitsPerEm_ = 0;
  int ascent_ = 0;
};

}  // namespace engine
