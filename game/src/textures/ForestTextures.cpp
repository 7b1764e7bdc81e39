// The forest's tiling textures, registered by name for the MeshRenderers of
// the scenes (their `texture` field):
//   ground    dark grass and earth
//   bark      vertical ridges and cracks
//   needles   dark green speckle for the tree crowns
//   concrete  stained grey for walls and rocks
// Colours are albedo around a light mid-grey, so the mesh colour that tints a
// texture keeps its meaning. Each starts from the hash of its name.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/CodeTextures.hpp"
#include "engine/TextureCanvas.hpp"

namespace game {
namespace {

using engine::texturing::Mix;
using engine::texturing::Point;
using engine::texturing::Rgb;
using engine::texturing::Scale;
using engine::texturing::SmoothStep;
using engine::texturing::TextureCanvas;
using engine::texturing::TextureRandom;
using engine::texturing::TilingFbm;
using engine::texturing::TilingNoise;

// Forest floor: patches of earth, moss and dead leaves, with blades of grass
// and a few pebbles strewn over them.
void PaintGround(TextureCanvas& canvas, std::uint32_t seed) {
  const Rgb earth{0.40f, 0.31f, 0.21f}, moss{0.30f, 0.40f, 0.20f}, leaves{0.47f, 0.33f, 0.18f};
  canvas.Fill([&](float u, float v) {
    const float patches = TilingFbm(u, v, 3, 3, 5, seed);
    const float litter = TilingFbm(u, v, 5, 5, 4, seed + 1);
    const float grain = TilingNoise(u, v, 64, 64, seed + 2);
    Rgb c = Mix(earth, moss, SmoothStep(0.42f, 0.6f, patches));
    c = Mix(c, leaves, 0.6f * SmoothStep(0.55f, 0.7f, litter));
    return Scale(c, 0.7f + 0.35f * grain + 0.3f * (patches - 0.5f));
  });
  TextureRandom random(seed);
  const float s = static_cast<float>(canvas.size());
  const auto blades = [&](int count, float width) {
    for (int i = 0; i < count; ++i) {
      const Point root{random.Range(0.0f, s), random.Range(0.0f, s)};
      const float angle = random.Range(-0.6f, 0.6f), length = random.Range(0.012f, 0.03f) * s;
      const Point mid{root.x + std::sin(angle) * length * 0.5f, root.y - length * 0.5f};
      const Point tip{root.x + std::sin(angle * 1.6f) * length, root.y - std::cos(angle) * length};
      canvas.TiledStroke({root, mid, tip}, width, random.Range(0.35f, 0.8f));
    }
  };
  blades(canvas.size() * 3, std::max(1.0f, s / 256.0f));
  canvas.ApplyInk({0.09f, 0.11f, 0.06f});
  blades(canvas.size(), std::max(1.0f, s / 256.0f));
  canvas.ApplyInk({0.42f, 0.5f, 0.28f});
  for (int i = 0; i < canvas.size() / 8; ++i) {
    const Point at{random.Range(0.0f, s), random.Range(0.0f, s)};
    canvas.TiledStroke({at}, random.Range(1.5f, 3.5f) * s / 256.0f, 0.8f);
  }
  canvas.ApplyInk({0.5f, 0.48f, 0.44f});
}

// Bark: ridges running up the trunk with dark cracks between them.
void PaintBark(TextureCanvas& canvas, std::uint32_t seed) {
  const Rgb bark{0.55f, 0.45f, 0.36f}, crack{0.12f, 0.09f, 0.07f};
  canvas.Fill([&](float u, float v) {
    const float ridges = TilingFbm(u, v, 20, 3, 4, seed);
    const float knots = TilingFbm(u, v, 4, 4, 3, seed + 3);
    const float grain = TilingNoise(u, v, 96, 24, seed + 5);
    Rgb c = Scale(bark, 0.55f + 0.6f * ridges + 0.2f * (grain - 0.5f));
    c = Mix(c, crack, SmoothStep(0.36f, 0.28f, ridges));
    return Mix(c, Scale(bark, 0.6f), 0.4f * SmoothStep(0.6f, 0.75f, knots));
  });
}

// Needles: a dense dark-green speckle with lighter tips.
void PaintNeedles(TextureCanvas& canvas, std::uint32_t seed) {
  const Rgb dark{0.22f, 0.34f, 0.24f}, light{0.45f, 0.62f, 0.42f};
  canvas.Fill([&](float u, float v) {
    const float clumps = TilingFbm(u, v, 6, 6, 3, seed);
    const float fine = TilingNoise(u, v, 128, 128, seed + 1);
    return Scale(Mix(dark, light, fine * 0.7f), 0.7f + 0.6f * clumps);
  });
  TextureRandom random(seed);
  const float s = static_cast<float>(canvas.size());
  for (int i = 0; i < canvas.size() * 2; ++i) {
    const Point root{random.Range(0.0f, s), random.Range(0.0f, s)};
    const float length = random.Range(0.02f, 0.04f) * s, lean = random.Range(-0.5f, 0.5f);
    canvas.TiledStroke({root, {root.x + lean * length, root.y + length}}, std::max(1.0f, s / 256.0f), 0.6f);
  }
  canvas.ApplyInk({0.08f, 0.14f, 0.09f});
}

// Weathered concrete: mottled grey with damp stains and streaks running down.
void PaintConcrete(TextureCanvas& canvas, std::uint32_t seed) {
  const Rgb grey{0.62f, 0.62f, 0.6f}, stain{0.3f, 0.32f, 0.28f};
  canvas.Fill([&](float u, float v) {
    const float mottle = TilingFbm(u, v, 4, 4, 5, seed);
    const float streaks = TilingFbm(u, v, 24, 2, 3, seed + 1);
    const float pits = TilingNoise(u, v, 128, 128, seed + 2);
    Rgb c = Scale(grey, 0.75f + 0.4f * mottle + 0.1f * (pits - 0.5f));
    c = Mix(c, stain, 0.7f * SmoothStep(0.55f, 0.75f, mottle));
    return Mix(c, stain, 0.5f * SmoothStep(0.6f, 0.8f, streaks) * v);
  });
}

// A tiling texture painted by `paint` from the hash of its name, laid on its
// meshes by `mapping`. Version 2:
// the pixels as the first painting code made them.
engine::CodeTexture Tiling(std::string name, void (*paint)(TextureCanvas&, std::uint32_t),
                           engine::TextureMapping mapping) {
  const auto seed = static_cast<std::uint32_t>(engine::texturing::HashName(name));
  engine::CodeTexture texture(std::move(name), [paint, seed](const engine::TextureRequest& request) {
    TextureCanvas canvas(request.size);
    paint(canvas, seed);
    return canvas.ToImage();
  });
  texture.version = 2;
  texture.tiles = true;
  texture.mapping = mapping;
  return texture;
}

void RegisterForest() {
  using engine::TextureMapping;
  // The floor and walls flat in world metres; bark and crowns round their
  // trunk and up it.
  engine::CodeTextures::Register(Tiling("ground", PaintGround, TextureMapping::Planar));
  engine::CodeTextures::Register(Tiling("bark", PaintBark, TextureMapping::AroundAndUp));
  engine::CodeTextures::Register(Tiling("needles", PaintNeedles, TextureMapping::AroundAndUp));
  engine::CodeTextures::Register(Tiling("concrete", PaintConcrete, TextureMapping::Planar));
}
ENGINE_REGISTER_TEXTURES(RegisterForest);

}  // namespace
}  // namespace game
