// TextGlyphs: text shaped into glyphs, and glyphs rasterised, for code that
// paints pictures on the CPU (a code-made texture lettered with a phrase).
//
// The engine only declares it: the presentation, which owns the shaping
// (HarfBuzz) and the rasterising (stb_truetype), implements it and hands it
// to a texture's maker in its TextureRequest, so game code letters a picture
// without seeing either library. Both may be used from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ShapedGlyph {
  enum Flags : std::uint8_t {
    ClusterStart = 1,  // the first glyph of a cluster: a line may break before it
    Blank = 2,         // its cluster is a space, a tab or an ideographic space
    BreakAfter = 4,    // its cluster is punctuation a line may break after
    NewLine = 8,       // a paragraph's end: no glyph to draw
  };
  std::uint32_t glyph = 0;                // the glyph index in its face
  std::uint32_t cluster = 0;              // the byte offset in the text of the cluster's first character
  std::int32_t advance = 0;               // font units of its face
  std::int32_t offsetX = 0, offsetY = 0;  // font units, y upwards
  std::uint16_t face = 0;                 // its position in the chain
  std::uint8_t flags = 0;
};

// One glyph's coverage, 0 to 255 a pixel, `width` x `height` bytes; its
// top-left corner lies `left`, `top` pixels from the pen (y downwards).
struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;
  std::vector<unsigned char> coverage;
};

// One face of a font file.
class GlyphFace {
 public:
  virtual ~GlyphFace() = default;
  // Font units per em; shaped advances and offsets are in these units.
  virtual int unitsPerEm() const = 0;
  // The face's glyph for `c`; 0 when it has none.
  virtual std::uint32_t GlyphOf(char32_t c) const = 0;
  // How far the pen moves after `glyph`, in font units.
  virtual int Advance(std::uint32_t glyph) const = 0;
  // `glyph` drawn `scaleX`, `scaleY` pixels a font unit; empty when it has
  // no outline (a space).
  virtual GlyphBitmap Rasterise(std::uint32_t glyph, float scaleX, float scaleY) const = 0;
};

class TextGlyphs {
 public:
  virtual ~TextGlyphs() = default;
  // The face of the font file at `path`; in a collection, the one whose
  // family is `family` (empty, or no such family: its first). Null when the
  // file is missing or holds no face.
  virtual std::unique_ptr<GlyphFace> OpenFace(const std::string& path, std::string_view family) const = 0;
  // Appends the glyphs of `text` (UTF-8), shaped with the faces of `chain`
  // (at least one, each opened by this OpenFace), to `glyphs`; each
  // character no face has is appended to `missing`.
  virtual void Shape(std::span<const GlyphFace* const> chain, std::string_view text,
                     std::vector<ShapedGlyph>& glyphs, std::vector<char32_t>& missing) const = 0;
};

}  // namespace engine
