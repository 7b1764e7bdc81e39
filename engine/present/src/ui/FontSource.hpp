// FontSource: one face of a font file, read by both halves of the text path:
// HarfBuzz shapes with it, stb_truetype rasterises its glyphs by index.
//
// A source may be opened lazily: made with an opener, it reads nothing until
// it is first asked something, so a fallback face that no text needs (the
// 19.5 MB CJK collection for a Latin interface) is never read.
//
// HarfBuzz stays behind this class and TextShaper; nothing else in the
// interface sees its types.
#pragma once

#include <stb_truetype.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

struct hb_font_t;

namespace engine {

class FontSource {
 public:
  // Face `index` of the file `bytes` (a collection holds several); the bytes
  // must outlive the source. valid() says whether they held that face.
  FontSource(const std::vector<unsigned char>& bytes, int index);
  // What an opener gives: the file's bytes (null when it cannot be read),
  // which must outlive the source, and the face's index in them.
  struct Opened {
    const std::vector<unsigned char>* bytes = nullptr;
    int index = 0;
  };
  // A source that calls `open` when it is first asked anything.
  explicit FontSource(std::function<Opened()> open);
  ~FontSource();
  FontSource(const FontSource&) = delete;
  FontSource& operator=(const FontSource&) = delete;

  // Whether it has been opened (asked anything yet).
  bool opened() const { return !open_; }
  bool valid() const { return Face() != nullptr; }

  // The face's glyph for `c`; 0 when it has none (or no face could be read).
  std::uint32_t GlyphOf(char32_t c) const;
  // Font units per em; shaped advances and offsets are in these units.
  int unitsPerEm() const { return (Face(), unitsPerEm_); }
  // Pixels per font unit for text `pixels` high from ascent to descent,
  // which is how ImGui measures a font's size.
  float ScaleForPixelHeight(float pixels) const {
    return (Face(), stbtt_ScaleForPixelHeight(&info_, pixels));
  }
  // The ascent in font units.
  int ascent() const { return (Face(), ascent_); }

  hb_font_t* shaping() const { return Face(); }
  const stbtt_fontinfo& outlines() const { return (Face(), info_); }

 private:
  // The HarfBuzz font, opening the source first when it is still closed.
  hb_font_t* Face() const {
    if (open_) Open();
    return font_;
  }
  void Open() const;
  void Read(const std::vector<unsigned char>& bytes, int index) const;

  // Opening fills in the rest on first use; the interface is drawn from one
  // thread, so nothing here is locked.
  mutable std::function<Opened()> open_;
  mutable stbtt_fontinfo info_{};
  mutable hb_font_t* font_ = nullptr;
  mutable int unitsPerEm_ = 0;
  mutable int ascent_ = 0;
};

// The index of the face whose family name (name id 16, else 1) is `family` in
// a font file or collection; 0, its first face, when none is.
int FaceIndex(const std::vector<unsigned char>& bytes, std::string_view family);

}  // namespace engine
