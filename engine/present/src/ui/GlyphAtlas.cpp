/*
 * Bakes glyphs on the CPU and packs them into one GL texture through ImGui's font atlas. During a
 * paint, Slot bakes or finds a glyph and Touch marks slots already held; Update then repacks and
 * uploads if a glyph was added, and moves on to the next paint. Each repack may move every glyph,
 * so texture coordinates are good only after Update and until the next upload. Glyphs are dropped
 * only when the texture is too small, and a dropped slot is reused, which `generation_` signals to
 * holders of slot numbers.
 */
#include "ui/GlyphAtlas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.hpp"
#include "ui/FontSource.hpp"

namespace engine {
namespace {

// Clear texels around each glyph, so filtering never reads a neighbour.
constexpr int kPadding = 1;

// Horizontal oversampling, as ImGui bakes a font of this size.
int OversampleFor(float pixels) { return pixels < 32.0f ? 2 : 1; }

// A slot that holds no glyph.
constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

// The width ImGui would give an atlas of `surface` texels.
int AtlasWidth(int surface) {
  // Estimates the side of a square of that area: 1,000,000 texels give 1001, which is over 716.8
  // (0.7 * 1024) but under 1433.6, so the width is 1024.
  const float side = std::sqrt(static_cast<float>(surface)) + 1.0f;
  return side >= 4096 * 0.7f ? 4096 : side >= 2048 * 0.7f ? 2048 : side >= 1024 * 0.7f ? 1024 : 512;
}

}  // namespace

GlyphAtlas::GlyphAtlas(int maxTextureSize) {
  GLint deviceLimit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &deviceLimit);
  if (deviceLimit <= 0) deviceLimit = 2048;  // GLES 3.0 promises this much
  // A positive argument can only lower the device's limit; zero or less means the device's own.
  maxTextureSize_ =
      maxTextureSize > 0 ? std::min(maxTextureSize, static_cast<int>(deviceLimit)) : deviceLimit;
  atlas_.Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoPowerOfTwoHeight;
  glGenTextures(1, &texture_);
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // One coverage channel read as white with that alpha (WebGL has no
  // swizzle: there the atlas goes up as white RGBA, four times the size).
  if (GlHasTextureSwizzle()) {
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  atlas_.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture_)));
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture_); }

std::int32_t GlyphAtlas::Slot(int sourceId, const FontSource& source, std::uint32_t glyph, float pixels) {
  // Packs the source from bit 40, the rounded size from bit 32 and the glyph below. The fields
  // stay apart while the rounded size is under 256. Sizes 17.6 and 18.2 both round to 18 and share
  // one slot, baked at whichever came first.
  const std::uint64_t key = (static_cast<std::uint64_t>(sourceId) << 40) |
                            (static_cast<std::uint64_t>(std::lround(pixels)) << 32) | glyph;
  // One lookup both finds and reserves the entry; the -1 stands only until the slot is chosen
  // below, and nothing in between may change `slots_`.
  auto [it, added] = slots_.try_emplace(key, -1);
  if (!added) {
    lastUsed_[static_cast<std::size_t>(it->second)] = paint_;
    return it->second;
  }
  dirty_ = true;
  // The box and bitmap stb_truetype's packer would make for this glyph.
  const stbtt_fontinfo& info = source.outlines();
  const int oversample = OversampleFor(pixels);
  const float scale = source.ScaleForPixelHeight(pixels);
  const int index = static_cast<int>(glyph);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&info, index, scale * oversample, scale, 0, 0, &x0, &y0, &x1, &y1);
  Bitmap bitmap;
  // Prefiltering spreads each row over `oversample` samples, so the bitmap needs oversample - 1
  // more columns.
  bitmap.width = x1 - x0 + oversample - 1;
  bitmap.height = y1 - y0;
  GlyphImage image;
  float shiftX = 0, shiftY = 0;
  // A blank glyph still has a width of 1 when oversampled by 2, so it is the height of 0 that
  // keeps it invisible. It gets a slot all the same, and so is not baked again.
  if (bitmap.width > 0 && bitmap.height > 0) {
    bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
    stbtt_MakeGlyphBitmapSubpixelPrefilter(&info, bitmap.coverage.data(), bitmap.width, bitmap.height,
                                           bitmap.width, scale * oversample, scale, 0, 0, oversample, 1,
                                           &shiftX, &shiftY, index);
    image.visible = true;
  }
  const float across = 1.0f / static_cast<float>(oversample);
  // Brings the box back from oversampled columns to pixels. With x0 = 3, width 21, oversample 2
  // and a shift of -0.25, it runs from 1.25 to 11.75.
  image.x0 = static_cast<float>(x0) * across + shiftX;
  image.x1 = static_cast<float>(x0 + bitmap.width) * across + shiftX;
  image.y0 = static_cast<float>(y0) + shiftY;
  image.y1 = static_cast<float>(y0 + bitmap.height) + shiftY;
  std::int32_t slot = 0;
  // The four arrays are parallel, indexed by slot, so a reused slot must be overwritten in all of
  // them and a new one appended to all.
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
    const auto i = static_cast<std::size_t>(slot);
    images_[i] = image;
    bitmaps_[i] = std::move(bitmap);
    keys_[i] = key;
    lastUsed_[i] = paint_;
  } else {
    slot = static_cast<std::int32_t>(images_.size());
    images_.push_back(image);
    bitmaps_.push_back(std::move(bitmap));
    keys_.push_back(key);
    lastUsed_.push_back(paint_);
  }
  it->second = slot;
  return slot;
}

// Marks glyphs drawn from slots kept from an earlier paint, which do not pass through Slot. It has
// to come before Update, or a full texture may drop them.
void GlyphAtlas::Touch(std::span<const std::int32_t> slots) {
  for (const std::int32_t slot : slots)
    if (slot >= 0 && static_cast<std::size_t>(slot) < lastUsed_.size())
      lastUsed_[static_cast<std::size_t>(slot)] = paint_;
}

bool GlyphAtlas::Update() {
  const bool upload = std::exchange(dirty_, false);
  if (upload) Upload();
  // The count moves on only after Upload, which spares the glyphs whose last use equals the
  // current paint; counted earlier, they would all look stale.
  ++paint_;
  return upload;
}

// Lays out every baked bitmap from scratch. `rects` gets one entry a slot, -1 for one without a
// bitmap, and its indices hold only until the next Pack. `pixels` belongs to the atlas.
bool GlyphAtlas::Pack(std::vector<int>& rects, unsigned char*& pixels, int& width, int& height) {
  atlas_.Clear();
  // ImGui wants a font of its own; its small built-in one costs little.
  atlas_.AddFontDefault();
  rects.assign(bitmaps_.size(), -1);
  int surface = 256 * 64;  // about what the built-in font takes
  for (std::size_t i = 0; i < bitmaps_.size(); ++i) {
    const Bitmap& b = bitmaps_[i];
    if (b.coverage.empty()) continue;
    rects[i] = atlas_.AddCustomRectRegular(b.width + 2 * kPadding, b.height + 2 * kPadding);
    surface += (b.width + 2 * kPadding) * (b.height + 2 * kPadding);
  }
  atlas_.TexDesiredWidth = std::min(AtlasWidth(surface), maxTextureSize_);
  pixels = nullptr;
  width = height = 0;
  if (!atlas_.Build()) return false;
  atlas_.GetTexDataAsAlpha8(&pixels, &width, &height);
  // The desired width was capped above, but the height is whatever packing needed, so it is
  // checked here.
  return pixels != nullptr && width <= maxTextureSize_ && height <= maxTextureSize_;
}

// Frees the slots the predicate picks without shrinking the arrays, so the remaining slots keep
// their numbers. The generation rises once a call, and not at all when nothing was dropped.
template <class Predicate>
void GlyphAtlas::Drop(Predicate drop) {
  bool dropped = false;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == kNoKey || !drop(i)) continue;
    // The map entry goes first, while the slot still knows its key.
    slots_.erase(keys_[i]);
    keys_[i] = kNoKey;
    images_[i] = {};
    bitmaps_[i] = {};
    free_.push_back(static_cast<std::int32_t>(i));
    dropped = true;
  }
  if (dropped) ++generation_;
}

void GlyphAtlas::Upload() {
  std::vector<int> rects;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  if (!PackWhatFits(rects, pixels, width, height)) {
    Log::Warning("Interface: the glyph atlas did not build; texts are not drawn.");
    // Falls back to an atlas of the built-in font alone, so there is still a valid texture to
    // send; with every rect at -1, PlaceBitmaps then writes nothing.
    for (GlyphImage& image : images_) image.visible = false;
    atlas_.Clear();
    atlas_.AddFontDefault();
    atlas_.Build();
    atlas_.GetTexDataAsAlpha8(&pixels, &width, &height);
    std::fill(rects.begin(), rects.end(), -1);
  }
  PlaceBitmaps(rects, pixels, width);
  SendTexture(pixels, width, height);
  // The pixels are on the GPU now; the atlas keeps only where things are.
  atlas_.ClearTexData();
  // Building the atlas clears its texture id, so it is set again after each upload.
  atlas_.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture_)));
}

// Drops glyphs in two stages until a pack succeeds: first those this paint has not used, then
// quarter after quarter of the rest. False means that it failed even with no glyph left.
bool GlyphAtlas::PackWhatFits(std::vector<int>& rects, unsigned char*& pixels, int& width, int& height) {
  bool fits = Pack(rects, pixels, width, height);
  if (!fits) {
    // Too many for one texture: what this paint does not draw goes.
    Drop([&](std::size_t i) { return lastUsed_[i] != paint_; });
    fits = Pack(rects, pixels, width, height);
  }
  while (!fits) {
    // This paint's glyphs alone are too many: a quarter of them (the last by
    // source, size and glyph) is left out of it; asked for again, they are
    // baked anew.
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < bitmaps_.size(); ++i)
      if (!bitmaps_[i].coverage.empty()) live.push_back(i);
    if (live.empty()) break;
    if (!warnedFull_)
      Log::Warning("Interface: a paint has more glyphs than the glyph texture (" +
                   std::to_string(maxTextureSize_) + " pixels a side) holds; some are not drawn.");
    warnedFull_ = true;
    // The quarter is rounded up: of 10 glyphs 3 go and 7 stay, and a single glyph goes too. Each
    // round thus removes at least one, and the loop ends.
    const std::size_t keep = live.size() - (live.size() + 3) / 4;
    std::sort(live.begin(), live.end(), [&](std::size_t a, std::size_t b) { return keys_[a] < keys_[b]; });
    // Drop asks by slot index, while `live` is now in key order, hence the set.
    const std::set<std::size_t> leftOut(live.begin() + static_cast<std::ptrdiff_t>(keep), live.end());
    Drop([&](std::size_t i) { return leftOut.contains(i); });
    fits = Pack(rects, pixels, width, height);
  }
  return fits;
}

void GlyphAtlas::PlaceBitmaps(const std::vector<int>& rects, unsigned char* pixels, int width) {
  for (std::size_t i = 0; i < bitmaps_.size(); ++i) {
    if (rects[i] < 0) continue;
    const ImFontAtlasCustomRect& r = *atlas_.GetCustomRectByIndex(rects[i]);
    if (!r.IsPacked()) {
      images_[i].visible = false;
      continue;
    }
    const Bitmap& b = bitmaps_[i];
    // The rect includes the padding on each side, so the glyph starts one texel in, and the
    // coordinates below leave the clear border out.
    const int left = r.X + kPadding, top = r.Y + kPadding;
    for (int y = 0; y < b.height; ++y)
      std::copy_n(&b.coverage[static_cast<std::size_t>(y) * b.width], b.width,
                  pixels + static_cast<std::size_t>(top + y) * width + left);
    GlyphImage& image = images_[i];
    // TexUvScale turns texels into 0 to 1: a left edge at 11 in a texture 512 wide gives about
    // 0.0215.
    image.u0 = static_cast<float>(left) * atlas_.TexUvScale.x;
    image.v0 = static_cast<float>(top) * atlas_.TexUvScale.y;
    image.u1 = static_cast<float>(left + b.width) * atlas_.TexUvScale.x;
    image.v1 = static_cast<float>(top + b.height) * atlas_.TexUvScale.y;
  }
}

void GlyphAtlas::SendTexture(const unsigned char* pixels, int width, int height) {
  GLint previousTexture = 0, previousAlignment = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are packed without gaps at one byte a texel; a larger alignment would skew any width that
  // is not a multiple of it. The old value is put back below, like the binding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (GlHasTextureSwizzle()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  } else {
    std::vector<unsigned char> white(static_cast<std::size_t>(width) * height * 4, 255);
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i)
      white[i * 4 + 3] = pixels[i];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
  textureWidth_ = width;
  textureHeight_ = height;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
}

}  // namespace engine
