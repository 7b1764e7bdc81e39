#include "ui/InterfaceFonts.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Gui.hpp"
#include "engine/Log.hpp"
#include "ui/Utf8.hpp"

namespace engine {
namespace {

constexpr const char* kBaseFamily = "DejaVu Sans";
constexpr const char* kBaseFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDevanagariFile = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
constexpr const char* kCjkFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kCjkDefaultFamily = "Noto Sans CJK JP";

// The pixel sizes a face may be baked at. A text is drawn from the smallest
// one it is at most 1.2 times as large as: magnified a little at worst, or
// shrunk to no less than 0.6, which bilinear filtering keeps smooth.
constexpr float kBakedSizes[] = {16.0f, 32.0f, 64.0f, 128.0f};
constexpr std::size_t kSizeCount = std::size(kBakedSizes);
constexpr float kMostMagnified = 1.2f;

std::size_t SizeIndex(float size) {
  for (std::size_t i = 0; i + 1 < kSizeCount; ++i)
    if (size <= kBakedSizes[i] * kMostMagnified) return i;
  return kSizeCount - 1;
}

// The family name (name id 1, or the typographic family, id 16) of one face,
// from its Windows Unicode name record.
bool FamilyIs(const stbtt_fontinfo& info, const std::string& family) {
  for (int nameId : {16, 1}) {
    int length = 0;
    const char* name = stbtt_GetFontNameString(&info, &length, STBTT_PLATFORM_ID_MICROSOFT,
                                               STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, nameId);
    if (name == nullptr) continue;
    // UTF-16 big-endian; family names of interest are plain ASCII.
    std::string ascii;
    for (int i = 0; i + 1 < length; i += 2) ascii.push_back(name[i] == 0 ? name[i + 1] : '?');
    if (ascii == family) return true;
  }
  return false;
}

// The index of the face named `family` in a font file or collection; 0 (its
// first face) when none is.
int FaceIndex(const std::vector<unsigned char>& bytes, const std::string& family) {
  const int count = stbtt_GetNumberOfFonts(bytes.data());
  for (int i = 0; i < count && !family.empty(); ++i) {
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), i);
    stbtt_fontinfo info;
    if (offset >= 0 && stbtt_InitFont(&info, bytes.data(), offset) != 0 && FamilyIs(info, family)) return i;
  }
  return 0;
}

}  // namespace

InterfaceFonts::InterfaceFonts() {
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
  FaceOf(nullptr);  // the base face is face 0
}

InterfaceFonts::~InterfaceFonts() {
  ClearAtlas();
  glDeleteTextures(1, &texture_);
}

// ImGui copies font data it is not told it owns, which for a 19 MB font
// collection merged into every face at every size is most of a build. So each
// font is added as owned by the atlas, and that is taken back here before the
// atlas would free what is really files_'s.
void InterfaceFonts::ClearAtlas() {
  for (ImFontConfig& config : atlas_.ConfigData)
    for (const auto& [path, bytes] : files_)
      if (bytes && config.FontData == bytes->data()) config.FontDataOwnedByAtlas = false;
  atlas_.Clear();
}

const std::vector<unsigned char>* InterfaceFonts::Bytes(const std::string& path) {
  auto [it, added] = files_.try_emplace(path);
  if (added) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    auto bytes = std::make_unique<std::vector<unsigned char>>(
        static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (in && bytes->size() > 12 && stbtt_GetNumberOfFonts(bytes->data()) > 0)
      it->second = std::move(bytes);
    else if (!path.empty())
      Log::Warning("Interface: cannot read the font file " + path + ".");
  }
  return it->second.get();
}

void InterfaceFonts::AddSource(std::vector<Source>& sources, const std::string& path,
                               const std::string& family) {
  if (path.empty()) return;
  const std::vector<unsigned char>* bytes = Bytes(path);
  if (bytes == nullptr) return;
  const Source source{bytes, FaceIndex(*bytes, family)};
  if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

int InterfaceFonts::FaceOf(const std::shared_ptr<Font>& font) {
  if (auto it = known_.find(font.get()); it != known_.end() && it->second.font.lock() == font)
    return it->second.face;
  std::vector<Source> sources;
  std::string family = kBaseFamily;
  if (font) {
    family = font->family;
    AddSource(sources, font->path(), font->family);
    for (const std::string& fallback : font->fallbackPaths()) AddSource(sources, fallback, {});
  }
  std::error_code ec;
  const auto installed = [&ec](const char* file) {
    return std::filesystem::is_regular_file(file, ec) ? file : "";
  };
  AddSource(sources, installed(kBaseFile), kBaseFamily);
  AddSource(sources, installed(kDevanagariFile), {});
  // A CJK family picks its own regional forms out of the collection.
  AddSource(sources, installed(kCjkFile), family.starts_with("Noto Sans CJK") ? family : kCjkDefaultFamily);
  const int face = FaceFor(std::move(sources));
  known_[font.get()] = KnownFont{font, face};
  return face;
}

// Fonts that resolve to the same chain of sources share one face.
int InterfaceFonts::FaceFor(std::vector<Source> sources) {
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i]->sources == sources) return static_cast<int>(i);
  auto face = std::make_unique<Face>();
  face->sources = std::move(sources);
  for (ImWchar c = 0x20; c < 0x7F; ++c) face->used.AddChar(c);
  face->used.AddChar(0xFFFD);  // drawn for characters no source has
  faces_.push_back(std::move(face));
  dirty_ = true;
  return static_cast<int>(faces_.size() - 1);
}

void InterfaceFonts::Use(int face, std::string_view text, float size) {
  Face& f = *faces_[static_cast<std::size_t>(face)];
  if (text.empty()) return;
  if (const unsigned bit = 1u << SizeIndex(size); (f.sizes & bit) == 0) {
    f.sizes |= bit;
    dirty_ = true;
  }
  ImFontGlyphRangesBuilder& used = f.used;
  ForEachCodepoint(text, [&](char32_t c) {
    if (c < 0x20 || c > IM_UNICODE_CODEPOINT_MAX || used.GetBit(c)) return;
    used.SetBit(c);
    dirty_ = true;
  });
}

bool InterfaceFonts::Update() {
  if (!dirty_) return false;
  dirty_ = false;
  Build();
  WarnOfMissingGlyphs();
  return true;
}

// A character none of a face's sources has draws as the replacement box; each
// one is said once, so a missing font package shows in the log.
void InterfaceFonts::WarnOfMissingGlyphs() {
  for (const auto& face : faces_) {
    const ImFont* font = nullptr;
    for (const ImFont* baked : face->baked)
      if (baked != nullptr) font = baked;
    if (font == nullptr || face->sources.empty()) continue;
    for (ImWchar c = 0x21;; ++c) {
      if (face->used.GetBit(c) && c != 0xFFFD && font->FindGlyphNoFallback(c) == nullptr &&
          warnedMissing_.insert(c).second) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        Log::Warning(std::string("Interface: no font has a glyph for ") + code + "; it draws as a box.");
      }
      if (c == IM_UNICODE_CODEPOINT_MAX) break;
    }
  }
}

void InterfaceFonts::Build() {
  ClearAtlas();
  // Made in place: copying an empty ImVector hands memcpy a null pointer.
  ranges_ = std::vector<ImVector<ImWchar>>(faces_.size());
  for (std::size_t f = 0; f < faces_.size(); ++f) faces_[f]->used.BuildRanges(&ranges_[f]);
  ImFont* fallback = nullptr;  // ImGui's own font, for faces with no file at all
  for (std::size_t f = 0; f < faces_.size(); ++f) {
    Face& face = *faces_[f];
    face.baked.assign(kSizeCount, nullptr);
    for (std::size_t i = 0; i < kSizeCount; ++i) {
      if ((face.sizes & (1u << i)) == 0) continue;
      if (face.sources.empty()) {
        if (fallback == nullptr) fallback = atlas_.AddFontDefault();
        face.baked[i] = fallback;
        continue;
      }
      for (std::size_t s = 0; s < face.sources.size(); ++s) {
        ImFontConfig config;
        config.FontData = const_cast<unsigned char*>(face.sources[s].bytes->data());
        config.FontDataSize = static_cast<int>(face.sources[s].bytes->size());
        config.FontDataOwnedByAtlas = true;  // not so: see ClearAtlas
        config.FontNo = face.sources[s].index;
        config.SizePixels = kBakedSizes[i];
        config.OversampleH = kBakedSizes[i] < 32.0f ? 2 : 1;
        config.OversampleV = 1;
        config.MergeMode = s > 0;
        config.GlyphRanges = ranges_[f].Data;
        std::snprintf(config.Name, sizeof config.Name, "%zu:%d:%zu", f % 1000,
                      static_cast<int>(kBakedSizes[i]), s % 1000);
        ImFont* font = atlas_.AddFont(&config);
        if (s == 0) face.baked[i] = font;
      }
    }
  }
  // ImGui needs a font even when nothing has been drawn yet.
  if (atlas_.Fonts.empty()) atlas_.AddFontDefault();
  if (!atlas_.Build()) {
    Log::Warning("Interface: the font atlas did not build; texts use ImGui's default font.");
    ClearAtlas();
    ImFont* font = atlas_.AddFontDefault();
    for (auto& face : faces_) face->baked.assign(kSizeCount, font);
    atlas_.Build();
  }
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  const bool swizzled = GlHasTextureSwizzle();
  if (swizzled)
    atlas_.GetTexDataAsAlpha8(&pixels, &width, &height);
  else
    atlas_.GetTexDataAsRGBA32(&pixels, &width, &height);
  GLint previousTexture = 0, previousAlignment = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (swizzled)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  // The pixels are on the GPU now; the atlas keeps only glyph positions.
  atlas_.ClearTexData();
  atlas_.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture_)));
}

ImFont* InterfaceFonts::FontFor(int face, float size) const {
  const std::vector<ImFont*>& baked = faces_[static_cast<std::size_t>(face)]->baked;
  const std::size_t wanted = SizeIndex(size);
  if (wanted < baked.size() && baked[wanted] != nullptr) return baked[wanted];
  // Not noted through Use before the build: the nearest size baked, else
  // ImGui's default font.
  for (std::size_t d = 1; d < kSizeCount; ++d)
    for (const std::size_t i : {wanted + d, wanted - d})
      if (i < baked.size() && baked[i] != nullptr) return baked[i];
  return atlas_.Fonts[0];
}

}  // namespace engine
