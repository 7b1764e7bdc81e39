// GlyphAtlas: glyphs baked by glyph index, on demand, into the interface's
// one texture.
//
// A glyph is rasterised by stb_truetype once, when a text first needs it at
// one of the baked sizes, and kept as a small bitmap; a frame that brought new
// glyphs packs them all again into ImGui's font atlas (which adds the white
// texel its shapes are drawn with) and uploads it. Only glyphs some text has
// used are in the texture. A glyph is rasterised as ImGui bakes its fonts:
// oversampled twice across below 32 pixels, with the same filter, so text
// looks the same whichever path drew it.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Gl.hpp"

namespace engine {

class FontSource;

// Where a glyph's image lies: its box in baked pixels from the pen (x) and the
// baseline (y, downwards), and its texture coordinates. An image with nothing
// to draw (a space) is not visible.
struct GlyphImage {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool visible = false;
};

class GlyphAtlas {
 public:
  // Makes the texture; a context must be current.
  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The slot of `glyph` of `source` (known by `sourceId`) baked at `pixels`
  // high; rasterised now, in the texture from the next Update.
  std::int32_t Slot(int sourceId, const FontSource& source, std::uint32_t glyph, float pixels);
  // Packs and uploads the texture when a glyph is new since the last time;
  // true when it did.
  bool Update();

  // Every slot's image, by slot.
  const std::vector<GlyphImage>& images() const { return images_; }
  ImFontAtlas& atlas() { return atlas_; }
  GLuint texture() const { return texture_; }

 private:
  struct Bitmap {
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;
  };

  void Upload();

  ImFontAtlas atlas_;
  GLuint texture_ = 0;
  std::unordered_map<std::uint64_t, std::int32_t> slots_;
  std::vector<GlyphImage> images_;
  std::vector<Bitmap> bitmaps_;
  bool dirty_ = true;
};

}  // namespace engine
