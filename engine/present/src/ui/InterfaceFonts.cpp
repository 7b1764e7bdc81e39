#include "ui/InterfaceFonts.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Gui.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

constexpr const char* kBaseFamily = "DejaVu Sans";
constexpr const char* kBaseFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDevanagariFile = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
constexpr const char* kCjkFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kCjkDefaultFamily = "Noto Sans CJK JP";

// A text is drawn from the smallest baked size it is at most 1.2 times as
// large as: magnified a little at worst, or shrunk to no less than 0.6, which
// bilinear filtering keeps smooth.
constexpr float kMostMagnified = 1.2f;

std::size_t SizeIndex(float size) {
  for (std::size_t i = 0; i + 1 < kBakedSizeCount; ++i)
    if (size <= kBakedSizes[i] * kMostMagnified) return i;
  return kBakedSizeCount - 1;
}

// A text not drawn in this many paints is shaped again when it comes back.
constexpr std::uint64_t kKeptPaints = 120;

// A font collection, whose faces are told apart by their family names.
bool IsCollection(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".ttc" || extension == ".otc";
}

}  // namespace

InterfaceFonts::InterfaceFonts(int maxAtlasSize) : atlas_(maxAtlasSize) {
  FaceOf(nullptr);  // the base face is face 0
}

InterfaceFonts::~InterfaceFonts() = default;

const std::vector<unsigned char>* InterfaceFonts::Bytes(const std::string& path) {
  auto [it, added] = files_.try_emplace(path);
  if (added) {
    filesRead_.push_back(path);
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
  Source source{path, IsCollection(path) ? family : std::string()};
  if (std::find(sources.begin(), sources.end(), source) == sources.end())
    sources.push_back(std::move(source));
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
  for (const Source& source : sources) {
    const int id = SourceId(source);
    face->ids.push_back(id);
    face->chain.push_back(sources_[static_cast<std::size_t>(id)].get());
  }
  face->sources = std::move(sources);
  for (auto& scales : face->unitScale) scales.assign(face->chain.size(), 0.0f);
  face->scaled.assign(face->chain.size(), false);
  faces_.push_back(std::move(face));
  return static_cast<int>(faces_.size() - 1);
}

// Sources are shared by the faces that have them and read when first asked.
int InterfaceFonts::SourceId(const Source& source) {
  for (std::size_t i = 0; i < sourceNames_.size(); ++i)
    if (sourceNames_[i] == source) return static_cast<int>(i);
  sources_.push_back(std::make_unique<FontSource>([this, source] {
    const std::vector<unsigned char>* bytes = Bytes(source.path);
    return FontSource::Opened{bytes, bytes != nullptr ? FaceIndex(*bytes, source.family) : 0};
  }));
  sourceNames_.push_back(source);
  return static_cast<int>(sources_.size() - 1);
}

// Before a face's first text: the sources at its head that cannot be read are
// let go, since the first one also draws the boxes of missing characters,
// and the first one's ascent, rounded as ImGui rounds it, places the
// baseline for all of them. Sources further on are read only when a text
// needs them (one that cannot be read then has no glyphs, so none is taken
// from it).
bool InterfaceFonts::Settle(Face& face) {
  if (!face.settled) {
    face.settled = true;
    while (!face.chain.empty() && !face.chain.front()->valid()) {
      face.chain.erase(face.chain.begin());
      face.ids.erase(face.ids.begin());
      face.scaled.erase(face.scaled.begin());
      for (auto& scales : face.unitScale) scales.erase(scales.begin());
    }
    if (!face.chain.empty()) {
      Scale(face);
      for (std::size_t i = 0; i < kBakedSizeCount; ++i) {
        const float ascent = static_cast<float>(face.chain.front()->ascent());
        const float pixels = std::floor(ascent * face.unitScale[i].front() + (ascent > 0.0f ? 1.0f : -1.0f));
        face.baseline[i] = static_cast<float>(static_cast<int>(pixels + 0.5f));
      }
    }
  }
  return !face.chain.empty();
}

// The pixels per font unit of every source read since the last time.
void InterfaceFonts::Scale(Face& face) {
  for (std::size_t j = 0; j < face.chain.size(); ++j) {
    if (face.scaled[j] || !face.chain[j]->opened()) continue;
    face.scaled[j] = true;
    if (!face.chain[j]->valid()) continue;
    for (std::size_t i = 0; i < kBakedSizeCount; ++i)
      face.unitScale[i][j] = face.chain[j]->ScaleForPixelHeight(kBakedSizes[i]);
  }
}

const ShapedText& InterfaceFonts::Prepare(int faceIndex, std::string_view text, float size) {
  Face& face = *faces_[static_cast<std::size_t>(faceIndex)];
  if (text.empty()) return empty_;
  if (!Settle(face)) {
    if (!warnedNoFont_) Log::Warning("Interface: no font file can be read; texts are not drawn.");
    warnedNoFont_ = true;
    return empty_;
  }
  auto it = face.texts.find(text);
  if (it == face.texts.end()) {
    it = face.texts.emplace(std::string(text), ShapedText{}).first;
    shaper_.Shape(face.chain, text, it->second.glyphs, missing_);
    Scale(face);
    WarnOfMissing();
  }
  ShapedText& shaped = it->second;
  shaped.lastUsed = paints_;
  // The atlas dropped glyphs since these slots were taken: ask again (those
  // still there are found at once, the others baked anew).
  if (shaped.atlasGeneration != atlas_.generation()) {
    for (auto& bySize : shaped.slots) bySize.clear();
    shaped.atlasGeneration = atlas_.generation();
  }
  const std::size_t sizeIndex = SizeIndex(size);
  std::vector<std::int32_t>& slots = shaped.slots[sizeIndex];
  if (slots.size() == shaped.glyphs.size()) {
    atlas_.Touch(slots);  // drawn in this paint: kept if the atlas must make room
  } else {
    slots.resize(shaped.glyphs.size());
    for (std::size_t g = 0; g < shaped.glyphs.size(); ++g) {
      const ShapedGlyph& glyph = shaped.glyphs[g];
      slots[g] = (glyph.flags & ShapedGlyph::NewLine) != 0
                     ? -1
                     : atlas_.Slot(face.ids[glyph.face], *face.chain[glyph.face], glyph.glyph,
                                   kBakedSizes[sizeIndex]);
    }
  }
  return shaped;
}

// A character none of a face's sources has draws as its missing-glyph box;
// each one is said once, so a missing font package shows in the log.
void InterfaceFonts::WarnOfMissing() {
  for (const char32_t c : missing_) {
    if (!warnedMissing_.insert(c).second) continue;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    Log::Warning(std::string("Interface: no font has a glyph for ") + code + "; it draws as a box.");
  }
  missing_.clear();
}

bool InterfaceFonts::Update() { return atlas_.Update(); }

TextView InterfaceFonts::View(int faceIndex, const ShapedText& text, float size) const {
  const Face& face = *faces_[static_cast<std::size_t>(faceIndex)];
  const std::size_t sizeIndex = SizeIndex(size);
  TextView view;
  if (text.slots[sizeIndex].size() != text.glyphs.size()) return view;  // not prepared at this size
  view.glyphs = text.glyphs;
  view.slots = text.slots[sizeIndex];
  view.images = atlas_.images();
  view.unitScale = face.unitScale[sizeIndex];
  view.bakedSize = kBakedSizes[sizeIndex];
  view.baseline = face.baseline[sizeIndex];
  return view;
}

void InterfaceFonts::Sweep() {
  ++paints_;
  if (paints_ % kKeptPaints != 0) return;
  for (auto& face : faces_)
    std::erase_if(face->texts,
                  [&](const auto& entry) { return entry.second.lastUsed + kKeptPaints < paints_; });
}

}  // namespace engine
