#include "render/PageLettering.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Utf8.hpp"

namespace engine::texturing {
namespace {

// Slanted and heavy first (fonts-dejavu-extra): it reads as written with a
// pressing pen rather than printed, and holds up when the page is seen small;
// then the upright faces every install has (fonts-dejavu-core). All carry
// Latin, Cyrillic and Turkish letters.
constexpr const char* kFaces[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

struct Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
};

const Face& LoadFace() {
  static Face face;
  static std::once_flag once;
  std::call_once(once, [] {
    for (const char* file : kFaces) {
      std::ifstream in(file, std::ios::binary);
      face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!face.data.empty() && stbtt_InitFont(&face.info, face.data.data(), 0)) {
        face.ok = true;
        return;
      }
    }
    Log::Warning("Pages: no font for the handwriting found (" + std::string(kFaces[2]) +
                 "); the pages carry drawings only");
  });
  return face;
}

struct Glyph {
  char32_t code;
  float advance;  // pixels at the line's scale
};

}  // namespace

float Letter(TextureCanvas& canvas, TextureRandom& random, std::string_view phrase, float x0, float x1,
             float baseline, float height, float squash) {
  if (phrase.empty()) return baseline;
  const Face& face = LoadFace();
  if (!face.ok) return baseline;
  const float scaleY = stbtt_ScaleForPixelHeight(&face.info, height * 0.85f), scale = scaleY / squash;

  // Words as glyph runs, each letter's width a little uneven as a hand's is.
  std::vector<std::vector<Glyph>> words(1);
  ForEachCodepoint(phrase, [&](char32_t c, std::size_t) {
    if (c == U' ' || c == U'\n' || c == U'\t') {
      if (!words.back().empty()) words.emplace_back();
      return;
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face.info, static_cast<int>(c), &advance, &bearing);
    words.back().push_back({c, advance * scale * random.Range(0.95f, 1.12f)});
  });
  if (words.back().empty()) words.pop_back();
  int space = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&face.info, ' ', &space, &bearing);
  const float gap = space * scale * 1.1f;

  float x = x0 + random.Range(0.0f, height * 0.3f), y = baseline;
  float drift = random.Range(-0.03f, 0.03f);
  float lineStart = x;
  for (const auto& word : words) {
    float width = 0;
    for (const Glyph& g : word) width += g.advance;
    if (x > lineStart && x + width > x1) {
      // A new line, starting a little in or out, drifting its own way.
      y += height * random.Range(1.05f, 1.2f);
      x = x0 + random.Range(-0.1f, 0.3f) * height;
      lineStart = x;
      drift = random.Range(-0.03f, 0.03f);
    }
    const float pressure = random.Range(0.8f, 0.97f);
    for (const Glyph& g : word) {
      int w = 0, h = 0, left = 0, top = 0;
      const float size = random.Range(0.9f, 1.1f);
      unsigned char* bitmap = stbtt_GetCodepointBitmap(&face.info, scale * size, scaleY * size,
                                                       static_cast<int>(g.code), &w, &h, &left, &top);
      if (bitmap != nullptr) {
        const float lineY = y + drift * (x - lineStart) + random.Range(-0.05f, 0.05f) * height;
        canvas.Stamp(bitmap, w, h, {x + static_cast<float>(left), lineY + static_cast<float>(top)},
                     {x, lineY}, random.Range(-0.09f, 0.09f), pressure * random.Range(0.9f, 1.0f));
        stbtt_FreeBitmap(bitmap, nullptr);
      }
      x += g.advance;
    }
    x += gap * random.Range(0.8f, 1.3f);
  }
  return y + height * 1.15f;
}

}  // namespace engine::texturing
