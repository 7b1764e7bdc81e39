// InterfaceFonts: the faces the interface is drawn in, the texts shaped in
// them, and the glyphs those texts use, baked into one atlas.
//
// A face is a chain of font sources: the Font's file, its fallbacks, then
// DejaVu Sans, Lohit Devanagari and Noto Sans CJK for scripts the others
// lack. The shaper takes each character from the first source that has it,
// so each run of a text is shaped, whole, by one source. A font collection
// (.ttc) contributes the face whose family name matches the Font's family.
// A file is read when a text first needs it: the first source of a face when
// the face draws its first text, a fallback when a text has a character the
// sources before it lack, so the CJK collection is read only for CJK text.
//
// A text is shaped once and kept while it is drawn (a text not drawn for a
// while is dropped). Its glyphs are baked at the few of a ladder of pixel
// sizes its draws need; a text is drawn from the nearest one, scaled to its
// size.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "present/Gl.hpp"
#include "ui/FontSource.hpp"
#include "ui/GlyphAtlas.hpp"
#include "ui/TextBlock.hpp"
#include "ui/TextShaper.hpp"

namespace engine {

class Font;

// The pixel sizes a face may be baked at.
inline constexpr float kBakedSizes[] = {16.0f, 32.0f, 64.0f, 128.0f};
inline constexpr std::size_t kBakedSizeCount = std::size(kBakedSizes);

// A text shaped in one face.
struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
  // Each glyph's atlas slot, for each baked size it has been drawn at.
  std::array<std::vector<std::int32_t>, kBakedSizeCount> slots;
  std::uint64_t atlasGeneration = 0;  // the atlas's generation the slots are of
  std::uint64_t lastUsed = 0;
  // The latest size fitted to a rectangle (InterfacePainter), for the size
  // and rectangle it was asked for, so a text that stays put is fitted once.
  struct Fit {
    float size = -1.0f, width = 0.0f, height = 0.0f, fitted = 0.0f;
  };
  mutable Fit fit;
};

class InterfaceFonts {
 public:
  // Makes the atlas texture; a context must be current. Reads no font file.
  // `maxAtlasSize` caps the atlas texture's side below the device's limit
  // (0: the device's own).
  explicit InterfaceFonts(int maxAtlasSize = 0);
  ~InterfaceFonts();
  InterfaceFonts(const InterfaceFonts&) = delete;
  InterfaceFonts& operator=(const InterfaceFonts&) = delete;

  // The face for `font`; null gives the base face.
  int FaceOf(const std::shared_ptr<Font>& font);
  // `text` shaped in `face`, its glyphs baked (in the atlas after the next
  // Update) for drawing at `size` pixels. The reference holds until Sweep.
  const ShapedText& Prepare(int face, std::string_view text, float size);
  // Uploads the atlas when a glyph is new since the last time; true when it did.
  bool Update();
  // What DrawTextBlock needs to draw `text`, prepared in `face` for `size`.
  TextView View(int face, const ShapedText& text, float size) const;
  // Ends a paint: texts not drawn for a while are let go.
  void Sweep();

  // The font files read so far, in the order they were read.
  const std::vector<std::string>& filesRead() const { return filesRead_; }

  ImFontAtlas& atlas() { return atlas_.atlas(); }
  GLuint texture() const { return atlas_.texture(); }
  const GlyphAtlas& glyphAtlas() const { return atlas_; }

 private:
  struct Source {
    std::string path;
    std::string family;  // the face to pick from a collection; empty for other files
    friend bool operator==(const Source&, const Source&) = default;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Face {
    std::vector<Source> sources;
    std::vector<int> ids;                  // each source's place in sources_
    std::vector<const FontSource*> chain;  // the sources themselves
    bool settled = false;                  // its first source is read and can be drawn with
    // By baked size: pixels per font unit for each source (0 until it is
    // read), and the baseline.
    std::array<std::vector<float>, kBakedSizeCount> unitScale;
    std::vector<bool> scaled;  // by source: its unitScale is known
    std::array<float, kBakedSizeCount> baseline{};
    std::unordered_map<std::string, ShapedText, TextHash, std::equal_to<>> texts;
  };
  struct KnownFont {
    std::weak_ptr<Font> font;
    int face;
  };

  // The bytes of a font file, read once; null when it cannot be read.
  const std::vector<unsigned char>* Bytes(const std::string& path);
  void AddSource(std::vector<Source>& sources, const std::string& path, const std::string& family);
  int FaceFor(std::vector<Source> sources);
  int SourceId(const Source& source);
  bool Settle(Face& face);
  void Scale(Face& face);
  void WarnOfMissing();

  GlyphAtlas atlas_;
  TextShaper shaper_;
  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<std::unique_ptr<FontSource>> sources_;
  std::vector<Source> sourceNames_;  // what each of sources_ opens
  std::map<const Font*, KnownFont> known_;
  std::map<std::string, std::unique_ptr<std::vector<unsigned char>>> files_;
  std::vector<std::string> filesRead_;
  std::vector<char32_t> missing_;
  std::set<char32_t> warnedMissing_;
  bool warnedNoFont_ = false;
  std::uint64_t paints_ = 0;
  const ShapedText empty_;
};

}  // namespace engine
