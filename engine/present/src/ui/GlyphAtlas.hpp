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
//
// The texture stays within the device's GL_MAX_TEXTURE_SIZE (or a smaller
// limit given to the constructor). When the glyphs no longer fit, those not
// touched during the current paint are dropped and the rest packed again;
// `generation()` then moves on, and a holder of slots from an earlier
// generation must ask for them again (a dropped glyph is baked anew when a
// text needs it). Should the glyphs of one paint alone not fit, the ones that
// do not are left out of it (not drawn), said once in the log.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "present/Gl.hpp"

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
  // Makes the texture; a context must be current. `maxTextureSize` caps the
  // texture's side below the device's own limit; 0 takes the device's.
  explicit GlyphAtlas(int maxTextureSize = 0);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The slot of `glyph` of `source` (known by `sourceId`) baked at `pixels`
  // high; rasterised now, in the texture from the next Update.
  // The slot counts as used in this paint.
  std::int32_t Slot(int sourceId, const FontSource& source, std::uint32_t glyph, float pixels);
  // Marks slots of an earlier Slot call as used in this paint (-1 is skipped).
  void Touch(std::span<const std::int32_t> slots);
  // Packs and uploads the texture when a glyph is new since the last time;
  // true when it did. Ends the paint.
  bool Update();

  // Moves on whenever slots are dropped.
  std::uint64_t generation() const { return generation_; }
  // The texture's size as last uploaded, and the most it may be.
  int textureWidth() const { return textureWidth_; }
  int textureHeight() const { return textureHeight_; }
  int maxTextureSize() const { return maxTextureSize_; }

  // Every slot's image, by slot.
  const std::vector<GlyphImage>& images() const { return images_; }
  ImFontAtlas& atlas() { return atlas_; }
  GLuint texture() const { return texture_; }

 private:
  struct Bitmap {
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;
  };

  // Packs every bitmap into ImGui's atlas; false when the result would
  // exceed the largest texture.
  bool Pack(std::vector<int>& rects, unsigned char*& pixels, int& width, int& height);
  // Drops the slots `drop` says, for reuse.
  template <class Predicate>
  void Drop(Predicate drop);
  void Upload();
  // Upload's steps: Pack, dropping glyphs until the texture holds the rest
  // (false when even none fit); each packed bitmap copied to its place in
  // `pixels`, a row `width` long, and where it lies noted; the texture
  // replaced by `pixels`.
  bool PackWhatFits(std::vector<int>& rects, unsigned char*& pixels, int& width, int& height);
  void PlaceBitmaps(const std::vector<int>& rects, unsigned char* pixels, int width);
  void SendTexture(const unsigned char* pixels, int width, int height);

  ImFontAtlas atlas_;
  GLuint texture_ = 0;
  std::unordered_map<std::uint64_t, std::int32_t> slots_;
  std::vector<GlyphImage> images_;
  std::vector<Bitmap> bitmaps_;
  std::vector<std::uint64_t> keys_;      // each slot's key in slots_
  std::vector<std::uint64_t> lastUsed_;  // each slot's latest paint
  std::vector<std::int32_t> free_;       // dropped slots, for reuse
  std::uint64_t paint_ = 1;
  std::uint64_t generation_ = 0;
  int maxTextureSize_ = 0;
  int textureWidth_ = 0, textureHeight_ = 0;
  bool warnedFull_ = false;
  bool dirty_ = true;
};

}  // namespace engine
