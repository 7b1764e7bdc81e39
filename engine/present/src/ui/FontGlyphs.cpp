/*
 * Opens font files as faces and shapes text over a chain of them. OpenFace reads a whole file into
 * a FileFace, whose FontSource serves glyph lookup, metrics and outlines; Shape turns the chain
 * back into those sources and hands them to TextShaper. Only faces opened here can be shaped.
 */
#include "present/FontGlyphs.hpp"

#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ui/FontSource.hpp"
#include "ui/TextShaper.hpp"

namespace engine {
namespace {

// A face with the file it was read from, which it keeps: a FontSource only
// refers to its bytes.
class FileFace : public GlyphFace {
 public:
  FileFace(std::vector<unsigned char> bytes, std::string_view family)
      : bytes_(std::move(bytes)), source_(bytes_, FaceIndex(bytes_, family)) {}

  bool valid() const { return source_.valid(); }
  const FontSource& source() const { return source_; }

  int unitsPerEm() const override { return source_.unitsPerEm(); }
  std::uint32_t GlyphOf(char32_t c) const override { return source_.GlyphOf(c); }
  int Advance(std::uint32_t glyph) const override {
    int advance = 0, bearing = 0;
    // The advance stays in font units; the caller scales it by unitsPerEm.
    stbtt_GetGlyphHMetrics(&source_.outlines(), static_cast<int>(glyph), &advance, &bearing);
    return advance;
  }
  GlyphBitmap Rasterise(std::uint32_t glyph, float scaleX, float scaleY) const override {
    GlyphBitmap out;
    unsigned char* bitmap = stbtt_GetGlyphBitmap(&source_.outlines(), scaleX, scaleY, static_cast<int>(glyph),
                                                 &out.width, &out.height, &out.left, &out.top);
    // stb_truetype gives no bitmap for a glyph without outline, such as a space; the result is
    // then wholly empty, without a stray offset.
    if (bitmap == nullptr) return {};
    out.coverage.assign(bitmap, bitmap + static_cast<std::size_t>(out.width) * out.height);
    stbtt_FreeBitmap(bitmap, nullptr);
    return out;
  }

 private:
  // Must stay declared before `source_`: members are built in this order, and `source_` reads and
  // keeps a reference to these bytes.
  std::vector<unsigned char> bytes_;
  FontSource source_;
};

class FontFileGlyphs : public TextGlyphs {
 public:
  std::unique_ptr<GlyphFace> OpenFace(const std::string& path, std::string_view family) const override {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Twelve bytes cover the header that the font count is read from, so a shorter file is turned
    // away first.
    if (bytes.size() < 12 || stbtt_GetNumberOfFonts(bytes.data()) <= 0) return nullptr;
    auto face = std::make_unique<FileFace>(std::move(bytes), family);
    if (!face->valid()) return nullptr;
    return face;
  }

  void Shape(std::span<const GlyphFace* const> chain, std::string_view text, std::vector<ShapedGlyph>& glyphs,
             std::vector<char32_t>& missing) const override {
    std::vector<const FontSource*> sources;
    sources.reserve(chain.size());
    for (const GlyphFace* face : chain) {
      // A null entry in the chain fails this cast too, so it throws like a foreign face.
      const auto* file = dynamic_cast<const FileFace*>(face);
      if (file == nullptr) throw std::invalid_argument("FontGlyphs: a face it did not open");
      sources.push_back(&file->source());
    }
    if (sources.empty()) return;
    TextShaper().Shape(sources, text, glyphs, missing);
  }
};

}  // namespace

const TextGlyphs& FontGlyphs() {
  static const FontFileGlyphs glyphs;
  return glyphs;
}

}  // namespace engine
