// Code-made textures of the presentation tests' own, standing in for a
// game's, which these tests do not link: four tiling ones of the kinds a
// scene wears (earth, ridged, speckled, stone; and earth laid once across
// its mesh, "earth-once") and "sheet", light paper with
// dark scrawl lettered with its phrase ("Sheet" in the phrase table) through
// the renderer's FontGlyphs.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/CodeTextures.hpp"
#include "engine/TextGlyphs.hpp"
#include "engine/TextureCanvas.hpp"

namespace {

using engine::TextureImage;
using engine::TextureRequest;
using namespace engine::texturing;

using Paint = Rgb (*)(float u, float v, std::uint32_t seed);

// `paint` filled in, laid on by `mapping`, and with `strokes`, as many short dark strokes a row
// strewn over it, tiling.
engine::CodeTexture Tiling(std::string name, Paint paint, engine::TextureMapping mapping, int strokes = 0) {
  const auto seed = static_cast<std::uint32_t>(HashName(name));
  engine::CodeTexture texture(std::move(name), [paint, seed, strokes](const TextureRequest& request) {
    TextureCanvas canvas(request.size);
    canvas.Fill([&](float u, float v) { return paint(u, v, seed); });
    TextureRandom random(seed);
    const float s = static_cast<float>(request.size);
    for (int i = 0; i < strokes * request.size; ++i) {
      const Point root{random.Range(0.0f, s), random.Range(0.0f, s)};
      canvas.TiledStroke({root, {root.x + random.Range(-2.0f, 2.0f), root.y - random.Range(2.0f, 6.0f)}},
                         1.0f, random.Range(0.4f, 0.8f));
    }
    canvas.ApplyInk({0.09f, 0.11f, 0.06f});
    return canvas.ToImage();
  });
  texture.tiles = true;
  texture.mapping = mapping;
  return texture;
}

// Each with a fine grain as well as its broad pattern, as a scene's
// textures have: the renderer's filtering is judged on it.
Rgb Earth(float u, float v, std::uint32_t seed) {
  const float patches = TilingFbm(u, v, 3, 3, 5, seed), grain = TilingNoise(u, v, 64, 64, seed + 2);
  const Rgb c = Mix({0.4f, 0.31f, 0.21f}, {0.3f, 0.4f, 0.2f}, SmoothStep(0.42f, 0.6f, patches));
  return Scale(c, 0.7f + 0.35f * grain + 0.3f * (patches - 0.5f));
}
Rgb Ridged(float u, float v, std::uint32_t seed) {
  return Scale({0.55f, 0.45f, 0.36f},
               0.45f + 0.6f * TilingFbm(u, v, 20, 3, 3, seed) + 0.2f * TilingNoise(u, v, 96, 24, seed + 1));
}
Rgb Speckled(float u, float v, std::uint32_t seed) {
  return Scale(Mix({0.22f, 0.34f, 0.24f}, {0.45f, 0.62f, 0.42f}, TilingNoise(u, v, 128, 128, seed)),
               0.7f + 0.6f * TilingFbm(u, v, 6, 6, 3, seed + 1));
}
// Mottled, with damp stains.
Rgb Stone(float u, float v, std::uint32_t seed) {
  const float mottle = TilingFbm(u, v, 4, 4, 5, seed), pits = TilingNoise(u, v, 128, 128, seed + 2);
  const Rgb c = Scale({0.62f, 0.62f, 0.6f}, 0.75f + 0.4f * mottle + 0.1f * (pits - 0.5f));
  return Mix(c, {0.3f, 0.32f, 0.28f}, 0.7f * SmoothStep(0.55f, 0.75f, mottle));
}

// The phrase in one line across the top, a tenth of the sheet high.
void LetterAcross(TextureCanvas& canvas, const engine::TextGlyphs& glyphs, std::string_view phrase) {
  const auto face = glyphs.OpenFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "");
  if (!face) return;
  std::vector<engine::ShapedGlyph> shaped;
  std::vector<char32_t> missing;
  const engine::GlyphFace* chain[] = {face.get()};
  glyphs.Shape(chain, phrase, shaped, missing);
  const float scale = canvas.size() * 0.1f / static_cast<float>(face->unitsPerEm());
  float x = canvas.size() * 0.05f;
  const float baseline = canvas.size() * 0.15f;
  for (const engine::ShapedGlyph& g : shaped) {
    const engine::GlyphBitmap bitmap = face->Rasterise(g.glyph, scale, scale);
    canvas.Stamp(bitmap.coverage.data(), bitmap.width, bitmap.height,
                 {x + static_cast<float>(bitmap.left), baseline + static_cast<float>(bitmap.top)},
                 {x, baseline}, 0.0f, 1.0f);
    x += static_cast<float>(g.advance) * scale;
  }
}

TextureImage PaintSheet(const TextureRequest& request) {
  TextureCanvas canvas(request.size);
  canvas.Fill([](float u, float v) {
    return Scale({0.95f, 0.93f, 0.86f}, 0.94f + 0.06f * TilingNoise(u, v, 64, 64, 5));
  });
  TextureRandom random(HashName("sheet"));
  const float s = static_cast<float>(request.size);
  // Lines of scrawl, and a dark figure scribbled in below them.
  for (int line = 0; line < 6; ++line) {
    std::vector<Point> scrawl;
    for (float x = 0.1f; x < 0.9f; x += 0.03f)
      scrawl.push_back({x * s, (0.25f + line * 0.06f + random.Range(-0.015f, 0.015f)) * s});
    canvas.Stroke(scrawl, std::max(1.0f, s / 128.0f), 0.9f);
  }
  std::vector<Point> figure;
  for (float y = 0.62f; y < 0.95f; y += 0.006f)
    figure.push_back({(figure.size() % 2 == 0 ? 0.4f : 0.6f) * s + random.Range(-0.03f, 0.03f) * s, y * s});
  canvas.Stroke(figure, std::max(1.0f, s / 128.0f), 0.9f);
  if (request.glyphs != nullptr && !request.phrase.empty())
    LetterAcross(canvas, *request.glyphs, request.phrase);
  canvas.ApplyInk({0.035f, 0.03f, 0.04f});
  return canvas.ToImage();
}

void RegisterStandIns() {
  engine::CodeTextures::Register(Tiling("earth", Earth, engine::TextureMapping::Planar, 3));
  engine::CodeTextures::Register(Tiling("earth-once", Earth, engine::TextureMapping::Mesh, 3));
  engine::CodeTextures::Register(Tiling("ridged", Ridged, engine::TextureMapping::AroundAndUp));
  engine::CodeTextures::Register(Tiling("speckled", Speckled, engine::TextureMapping::AroundAndUp, 2));
  engine::CodeTextures::Register(Tiling("stone", Stone, engine::TextureMapping::Planar));
  engine::CodeTexture sheet("sheet", PaintSheet);
  sheet.phraseKey = "Sheet";
  engine::CodeTextures::Register(std::move(sheet));
}
ENGINE_REGISTER_TEXTURES(RegisterStandIns);

}  // namespace
