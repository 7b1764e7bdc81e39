// InterfaceFonts: the faces the interface is drawn in, baked into one ImGui
// font atlas with only the characters the texts have used.
//
// A face is a chain of font sources merged into one ImGui font: the main
// file, the Font's fallbacks, then DejaVu Sans, Lohit Devanagari and Noto
// Sans CJK for scripts the others lack (a source adds only glyphs the earlier
// ones do not have). A font collection (.ttc) contributes the face whose
// family name matches the Font's family. Each face is baked at the few of a
// ladder of pixel sizes its texts need; a text is drawn from the nearest one,
// scaled to its size.
#pragma once

#include <imgui.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Gl.hpp"

namespace engine {

class Font;

class InterfaceFonts {
 public:
  // Makes the atlas texture; a context must be current.
  InterfaceFonts();
  ~InterfaceFonts();
  InterfaceFonts(const InterfaceFonts&) = delete;
  InterfaceFonts& operator=(const InterfaceFonts&) = delete;

  // The face for `font`; null gives the base face.
  int FaceOf(const std::shared_ptr<Font>& font);
  // Notes the characters of `text`, drawn in `face` at `size` pixels.
  void Use(int face, std::string_view text, float size);
  // Rebuilds and uploads the atlas when a face or a character is new since
  // the last build; true when it did.
  bool Update();
  // The baked font of `face` to draw `size`-pixel text from.
  ImFont* FontFor(int face, float size) const;

  ImFontAtlas& atlas() { return atlas_; }
  GLuint texture() const { return texture_; }

 private:
  struct Source {
    const std::vector<unsigned char>* bytes;
    int index;  // the face inside a collection
    friend bool operator==(const Source&, const Source&) = default;
  };
  struct Face {
    std::vector<Source> sources;
    ImFontGlyphRangesBuilder used;
    unsigned sizes = 0;          // bit i: baked at the ladder's size i
    std::vector<ImFont*> baked;  // one per size of the ladder, null where not baked
  };
  struct KnownFont {
    std::weak_ptr<Font> font;
    int face;
  };

  // The bytes of a font file, read once; null when it cannot be read.
  const std::vector<unsigned char>* Bytes(const std::string& path);
  void AddSource(std::vector<Source>& sources, const std::string& path, const std::string& family);
  int FaceFor(std::vector<Source> sources);
  void Build();
  void WarnOfMissingGlyphs();
  void ClearAtlas();

  ImFontAtlas atlas_;
  GLuint texture_ = 0;
  std::vector<std::unique_ptr<Face>> faces_;
  std::map<const Font*, KnownFont> known_;
  std::map<std::string, std::unique_ptr<std::vector<unsigned char>>> files_;
  // Glyph ranges the atlas reads while it builds, one per face.
  std::vector<ImVector<ImWchar>> ranges_;
  bool dirty_ = true;
  std::set<ImWchar> warnedMissing_;
};

}  // namespace engine
