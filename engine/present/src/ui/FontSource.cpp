/*
 * Parses one font face for both stb_truetype and HarfBuzz, at once from given bytes or later
 * through an opener; a face that fails to parse leaves font_ null, which valid() and GlyphOf take
 * as having no face.
 */
#include "ui/FontSource.hpp"

#include <hb.h>

#include <utility>

namespace engine {

FontSource::FontSource(const std::vector<unsigned char>& bytes, int index) { Read(bytes, index); }

FontSource::FontSource(std::function<Opened()> open) : open_(std::move(open)) {}

FontSource::~FontSource() { hb_font_destroy(font_); }

void FontSource::Open() const {
  // Emptied before the call, so the opener runs once at most and a failed read is not tried again.
  const Opened opened = std::exchange(open_, nullptr)();
  if (opened.bytes != nullptr) Read(*opened.bytes, opened.index);
}

void FontSource::Read(const std::vector<unsigned char>& bytes, int index) const {
  if (bytes.size() < 12) return;
  const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), index);
  if (offset < 0 || stbtt_InitFont(&info_, bytes.data(), offset) == 0) return;
  int descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info_, &ascent_, &descent, &lineGap);
  // Read in place: the blob borrows the bytes, which outlive the font.
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
  // The face holds its own reference to the blob, as the font does to the face, so dropping ours
  // frees nothing still in use.
  hb_blob_destroy(blob);
  unitsPerEm_ = static_cast<int>(hb_face_get_upem(face));
  if (hb_face_get_glyph_count(face) > 0) {
    font_ = hb_font_create(face);
    // Positions in font units, as the tables hold them.
    hb_font_set_scale(font_, unitsPerEm_, unitsPerEm_);
  }
  hb_face_destroy(face);
}

std::uint32_t FontSource::GlyphOf(char32_t c) const {
  hb_codepoint_t glyph = 0;
  hb_font_t* font = Face();
  return font != nullptr && hb_font_get_nominal_glyph(font, c, &glyph) ? glyph : 0;
}

}  // namespace engine
