// TextureCanvas: the small CPU raster code-made textures (CodeTextures.hpp)
// are painted on: deterministic random numbers, value noise that tiles, a
// colour layer filled by a function of (u, v), and an ink layer that pen
// strokes and stamped bitmaps (lettering) go into before it is laid on the
// colour in one ink.
//
//   engine::texturing::TextureCanvas canvas(request.size);
//   canvas.Fill([&](float u, float v) { return Rgb{...}; });
//   canvas.Stroke({{10, 10}, {40, 20}}, 2.0f, 0.8f);
//   canvas.ApplyInk({0.05f, 0.05f, 0.05f});
//   return canvas.ToImage();
//
// Everything here gives the same pixels on every machine for the same calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/CodeTextures.hpp"

namespace engine::texturing {

// splitmix64: the same seed gives the same numbers on every machine.
class TextureRandom {
 public:
  explicit TextureRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in [0, 1).
  float Uniform();
  float Range(float low, float high) { return low + (high - low) * Uniform(); }
  // Uniform in [low, high], both included.
  int Int(int low, int high);
  bool Chance(float probability) { return Uniform() < probability; }

 private:
  std::uint64_t state_;
};

// FNV-1a of a name: the seed each texture starts from.
std::uint64_t HashName(std::string_view name);

// Value noise in [0, 1] at (u, v) with `periodU` x `periodV` lattice cells
// across [0, 1): it tiles, so a texture made of it repeats without a seam.
float TilingNoise(float u, float v, int periodU, int periodV, std::uint32_t seed);
// Octaves of TilingNoise, each twice the frequency and half the weight of the
// one before; in [0, 1].
float TilingFbm(float u, float v, int periodU, int periodV, int octaves, std::uint32_t seed);

struct Rgb {
  float r = 0.0f, g = 0.0f, b = 0.0f;
};
Rgb Mix(const Rgb& a, const Rgb& b, float t);
inline Rgb Scale(const Rgb& c, float k) { return {c.r * k, c.g * k, c.b * k}; }
// 0 below `a`, 1 beyond `b`, a smooth S between (`b` may lie below `a`).
inline float SmoothStep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

struct Point {
  float x = 0.0f, y = 0.0f;
};

class TextureCanvas {
 public:
  explicit TextureCanvas(int size);
  int size() const { return size_; }
  Rgb& At(int x, int y) { return colour_[static_cast<std::size_t>(y) * size_ + x]; }

  // Sets every pixel to paint(u, v), u and v in [0, 1) at pixel centres.
  template <class Paint>
  void Fill(Paint paint) {
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        const auto side = static_cast<float>(size_);
        At(x, y) = paint((static_cast<float>(x) + 0.5f) / side, (static_cast<float>(y) + 0.5f) / side);
      }
  }

  // A pen line through `points` (pixels), `width` pixels wide with round
  // joints and soft edges, into the ink layer at `opacity`. Overlapping
  // strokes do not darken each other beyond the stronger one.
  void Stroke(const std::vector<Point>& points, float width, float opacity);
  void Line(Point a, Point b, float width, float opacity) { Stroke({a, b}, width, opacity); }
  // As Stroke, repeated across the edges so a tiling texture stays seamless.
  void TiledStroke(const std::vector<Point>& points, float width, float opacity);
  // A coverage bitmap (`width` x `height` bytes, 0 to 255) laid into the ink
  // layer at `opacity`, its top-left corner at `corner` (pixels) and turned
  // by `angle` radians about `pivot`; sampled bilinearly, so turned letters
  // keep smooth edges. Overlaps keep the stronger ink, as strokes do.
  void Stamp(const unsigned char* bitmap, int width, int height, Point corner, Point pivot, float angle,
             float opacity);
  // Lays the ink layer on the colour in `ink` and clears the layer.
  void ApplyInk(const Rgb& ink);

  TextureImage ToImage() const;

 private:
  void Segment(Point a, Point b, float halfWidth, float opacity);

  int size_;
  std::vector<Rgb> colour_;
  std::vector<float> ink_;
};

}  // namespace engine::texturing
