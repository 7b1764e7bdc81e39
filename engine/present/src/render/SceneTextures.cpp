/*
 * Paints named square textures in code and builds their mip chains. A name is matched to its
 * painter, which fills a canvas with noise and, for some, strokes batches of marks over it; the
 * canvas is then turned into an image. The random seed comes from the name alone, so one name does
 * not change between runs of the same painter. LoadOrMakeSceneTexture puts a ContentCache in front
 * of the painting, under a name and key that must describe exactly what would be painted. An empty
 * image is the answer to a name or size that cannot be made.
 */
#include "present/SceneTextures.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/ContentCache.hpp"
#include "render/TextureCanvas.hpp"

namespace engine {
namespace {

using texturing::Point;
using texturing::Rgb;
using texturing::TextureCanvas;
using texturing::TextureRandom;
using texturing::TilingFbm;
using texturing::TilingNoise;

Rgb Scale(const Rgb& c, float k) { return {c.r * k, c.g * k, c.b * k}; }
// The edges may be given in falling order: SmoothStep(0.36, 0.28, x) is 0 from 0.36 up, 0.5 at
// 0.32 and 1 from 0.28 down. Equal edges would divide by zero.
float SmoothStep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Forest floor: patches of earth, moss and dead leaves, with blades of grass
// and a few pebbles strewn over them.
void PaintGround(TextureCanvas& canvas, std::uint32_t seed) {
  const Rgb earth{0.40f, 0.31f, 0.21f}, moss{0.30f, 0.40f, 0.20f}, leaves{0.47f, 0.33f, 0.18f};
  canvas.Fill([&](float u, float v) {
    // Each noise takes its own offset from the seed, so moss, leaves and grain do not follow one
    // another's pattern.
    const float patches = TilingFbm(u, v, 3, 3, 5, seed);
    const float litter = TilingFbm(u, v, 5, 5, 4, seed + 1);
    const float grain = TilingNoise(u, v, 64, 64, seed + 2);
    Rgb c = texturing::Mix(earth, moss, SmoothStep(0.42f, 0.6f, patches));
    c = texturing::Mix(c, leaves, 0.6f * SmoothStep(0.55f, 0.7f, litter));
    // Brightness varies with the fine grain and the patches: with both at 0.5 the factor is 0.7 +
    // 0.175 + 0 = 0.875.
    return Scale(c, 0.7f + 0.35f * grain + 0.3f * (patches - 0.5f));
  });
  TextureRandom random(seed);
  const float s = static_cast<float>(canvas.size());
  // Strokes carry no colour here; the ApplyInk after each batch supplies it. The dark blades
  // therefore go down before the light ones, and the pebbles come last.
  const auto blades = [&](int count, float width) {
    for (int i = 0; i < count; ++i) {
      const Point root{random.Range(0.0f, s), random.Range(0.0f, s)};
      // Declarators and braced initialisers are evaluated left to right, so the random draws come
      // in a fixed order. Adding or reordering one changes every mark after it, and a cached
      // picture then needs a new version.
      const float angle = random.Range(-0.6f, 0.6f), length = random.Range(0.012f, 0.03f) * s;
      const Point mid{root.x + std::sin(angle) * length * 0.5f, root.y - length * 0.5f};
      // The tip leans by 1.6 times the angle used at the middle point, which bends the blade.
      // Lengths are fractions of the side: 0.012 to 0.03 is about 6 to 15 texels at 512.
      const Point tip{root.x + std::sin(angle * 1.6f) * length, root.y - std::cos(angle) * length};
      canvas.TiledStroke({root, mid, tip}, width, random.Range(0.35f, 0.8f));
    }
  };
  // Widths stay at one texel up to a side of 256 and grow with it beyond: 4 texels at 1024.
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
    // The unequal counts, 20 along u against 3 along v, draw the noise out into long ridges.
    const float ridges = TilingFbm(u, v, 20, 3, 4, seed);
    const float knots = TilingFbm(u, v, 4, 4, 3, seed + 3);
    const float grain = TilingNoise(u, v, 96, 24, seed + 5);
    Rgb c = Scale(bark, 0.55f + 0.6f * ridges + 0.2f * (grain - 0.5f));
    // With its edges falling, the step darkens the low parts of the ridge noise: no crack from
    // 0.36 up, full crack from 0.28 down.
    c = texturing::Mix(c, crack, SmoothStep(0.36f, 0.28f, ridges));
    return texturing::Mix(c, Scale(bark, 0.6f), 0.4f * SmoothStep(0.6f, 0.75f, knots));
  });
}

// Needles: a dense dark-green speckle with lighter tips.
void PaintNeedles(TextureCanvas& canvas, std::uint32_t seed) {
  const Rgb dark{0.22f, 0.34f, 0.24f}, light{0.45f, 0.62f, 0.42f};
  canvas.Fill([&](float u, float v) {
    const float clumps = TilingFbm(u, v, 6, 6, 3, seed);
    const float fine = TilingNoise(u, v, 128, 128, seed + 1);
    return Scale(texturing::Mix(dark, light, fine * 0.7f), 0.7f + 0.6f * clumps);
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
    c = texturing::Mix(c, stain, 0.7f * SmoothStep(0.55f, 0.75f, mottle));
    // The streaks strengthen with v. A streak value of 0.7 steps to 0.5, so halfway down the
    // stain's weight is 0.5 * 0.5 * 0.5 = 0.125.
    return texturing::Mix(c, stain, 0.5f * SmoothStep(0.6f, 0.8f, streaks) * v);
  });
}

// "page3" -> 3; 0 for anything that is not "page" and a number 1 to 8.
int PageNumber(std::string_view name) {
  // Exactly five characters leaves room for one digit, so "page12" is refused here, while "page0"
  // and "page9" fail the range test below.
  if (name.size() != 5 || name.substr(0, 4) != "page") return 0;
  int number = 0;
  const auto [end, error] = std::from_chars(name.data() + 4, name.data() + name.size(), number);
  return error == std::errc() && end == name.data() + name.size() && number >= 1 && number <= 8 ? number : 0;
}

}  // namespace

// Each name here needs a branch in MakeSceneTexture, which returns an empty image for a name it
// does not know.
const std::vector<std::string>& SceneTextureNames() {
  static const std::vector<std::string> names = {"ground", "bark",  "needles", "concrete", "page1", "page2",
                                                 "page3",  "page4", "page5",   "page6",    "page7", "page8"};
  return names;
}

TextureImage MakeSceneTexture(std::string_view name, int size) {
  if (size < 16 || size > 2048) return {};
  TextureCanvas canvas(size);
  const auto seed = static_cast<std::uint32_t>(texturing::HashName(name));
  if (name == "ground") {
    PaintGround(canvas, seed);
  } else if (name == "bark") {
    PaintBark(canvas, seed);
  } else if (name == "needles") {
    PaintNeedles(canvas, seed);
  } else if (name == "concrete") {
    PaintConcrete(canvas, seed);
  } else if (const int page = PageNumber(name); page != 0) {
    texturing::PaintPage(canvas, page);
  } else {
    return {};
  }
  return canvas.ToImage();
}

TextureImage MakePageTexture(int page, int size, std::string_view phrase) {
  if (size < 16 || size > 2048 || page < 1 || page > 8) return {};
  TextureCanvas canvas(size);
  texturing::PaintPage(canvas, page, phrase);
  return canvas.ToImage();
}

std::vector<TextureImage> MipLevels(TextureImage image) {
  std::vector<TextureImage> levels;
  if (image.empty()) return levels;
  levels.push_back(std::move(image));
  // Halves until both sides are 1, so 512x512 gives ten levels, the full image included; a side
  // that reaches 1 first stays there.
  while (levels.back().width > 1 || levels.back().height > 1) {
    // This reference and the lambda over it point into `levels`, so they must not be used after
    // the push_back below, which may move the elements.
    const TextureImage& from = levels.back();
    TextureImage to;
    to.width = std::max(1, from.width / 2);
    to.height = std::max(1, from.height / 2);
    to.rgba.resize(static_cast<std::size_t>(to.width) * to.height * 4);
    // The clamp matters when one side is already 1: the second row or column asked for would lie
    // past the end, so the first is read again.
    const auto texel = [&from](int x, int y) {
      return from.rgba.data() + (static_cast<std::size_t>(std::min(y, from.height - 1)) * from.width +
                                 static_cast<std::size_t>(std::min(x, from.width - 1))) *
                                    4;
    };
    unsigned char* out = to.rgba.data();
    for (int y = 0; y < to.height; ++y) {
      for (int x = 0; x < to.width; ++x, out += 4) {
        const unsigned char *a = texel(2 * x, 2 * y), *b = texel(2 * x + 1, 2 * y);
        const unsigned char *c = texel(2 * x, 2 * y + 1), *d = texel(2 * x + 1, 2 * y + 1);
        // Adding 2 rounds to nearest: 10, 11, 11, 11 sum to 43 and give 11, where plain division
        // would give 10.
        for (int k = 0; k < 4; ++k) out[k] = static_cast<unsigned char>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
      }
    }
    levels.push_back(std::move(to));
  }
  return levels;
}

SceneTextureEntry SceneTextureCacheEntry(std::string_view name, int size, std::string_view phrase,
                                         int version) {
  // A phrase given with a name that is not a page is ignored, as the painting ignores it.
  const bool lettered = PageNumber(name) != 0 && !phrase.empty();
  SceneTextureEntry entry;
  // One entry a name, size and phrase, so each language keeps its own pages.
  entry.name = "texture-" + std::string(name) + "-" + std::to_string(size);
  if (lettered) {
    // Sixteen hex digits and the terminating zero.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(ContentHash(phrase)));
    entry.name += std::string("-") + hash;
  }
  entry.key = "scene texture " + std::string(name) + " v" + std::to_string(version) + " " +
              std::to_string(size) + "x" + std::to_string(size);
  // The name holds only a hash of the phrase; the key spells it out, so two phrases with one hash
  // still have different keys.
  if (lettered) entry.key += " phrase=" + std::string(phrase);
  return entry;
}

TextureImage LoadOrMakeSceneTexture(ContentCache& cache, std::string_view name, int size,
                                    std::string_view phrase, int version) {
  const int page = PageNumber(name);
  const auto make = [&] {
    // This must choose as `lettered` does in SceneTextureCacheEntry, or a picture would be stored
    // under a key that does not describe it.
    return page != 0 && !phrase.empty() ? MakePageTexture(page, size, phrase) : MakeSceneTexture(name, size);
  };
  if (!cache.enabled()) return make();
  const SceneTextureEntry entry = SceneTextureCacheEntry(name, size, phrase, version);
  if (auto kept = cache.LoadImage(entry.name, entry.key, size, size))
    return TextureImage{kept->width, kept->height, std::move(kept->rgba)};
  TextureImage made = make();
  // An empty result is not stored, so a bad name or size leaves no entry behind.
  if (!made.empty()) {
    ContentCache::Image image{made.width, made.height, made.rgba};
    cache.StoreImage(entry.name, entry.key, image);
  }
  return made;
}

}  // namespace engine
