/*
 * Paints square textures in memory from seeded random numbers, tiling noise and soft-edged marks.
 * Segment and Stamp only raise an ink layer of one float per pixel, so a pixel keeps the strongest
 * mark laid on it. ApplyInk then blends one colour through that layer and empties it for the next
 * colour. Marks must therefore be drawn before the ApplyInk that colours them, and ink not yet
 * applied does not appear in ToImage.
 */
#include "engine/TextureCanvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine::texturing {

// SplitMix64: the state moves on by a fixed odd step and a copy of it is scrambled, so equal
// starting states give equal sequences.
std::uint64_t TextureRandom::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but stays below 1.
float TextureRandom::Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }

// Both ends are included: 2 and 5 give a modulus of 4 and results from 2 to 5. high must not be
// below low; at low - 1 the modulus would be zero.
int TextureRandom::Int(int low, int high) {
  return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
}

// 64-bit FNV-1a; an empty name gives the starting constant.
std::uint64_t HashName(std::string_view name) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : name) {
    // Without the cast a byte above 127 could be sign-extended where char is signed, and the hash
    // would differ between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

namespace {

// A repeatable value from 0 to 1, both included, for one grid point. The arithmetic is unsigned so
// that it wraps instead of overflowing.
float Lattice(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// The slope is 0 at both ends, so neighbouring noise cells meet without a crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

// Blends the values at the four corners of the cell around the point. The periods count cells
// across one tile and must be above zero, since they divide in the wrapping.
float TilingNoise(float u, float v, int periodU, int periodV, std::uint32_t seed) {
  const float x = u * static_cast<float>(periodU), y = v * static_cast<float>(periodV);
  const float fx = std::floor(x), fy = std::floor(y);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  // The remainder of a negative number is negative in C++, hence the second step: -1 with a period
  // of 4 becomes -1 + 4 = 3.
  const auto wrapU = [periodU](int i) { return ((i % periodU) + periodU) % periodU; };
  const auto wrapV = [periodV](int i) { return ((i % periodV) + periodV) % periodV; };
  const float tx = Smooth(x - fx), ty = Smooth(y - fy);
  const float a = Lattice(wrapU(x0), wrapV(y0), seed), b = Lattice(wrapU(x0 + 1), wrapV(y0), seed);
  const float c = Lattice(wrapU(x0), wrapV(y0 + 1), seed), d = Lattice(wrapU(x0 + 1), wrapV(y0 + 1), seed);
  const float top = a + (b - a) * tx;
  return top + ((c + (d - c) * tx) - top) * ty;
}

// Each octave doubles the periods, so it still tiles, and halves the weight. Three octaves weigh
// 0.5 + 0.25 + 0.125 = 0.875, and dividing by that brings the sum back to 0 to 1. It needs at
// least one octave.
float TilingFbm(float u, float v, int periodU, int periodV, int octaves, std::uint32_t seed) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    sum +=
        weight * TilingNoise(u, v, periodU << i, periodV << i, seed + static_cast<std::uint32_t>(i) * 7919u);
    total += weight;
    weight *= 0.5f;
  }
  return sum / total;
}

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// ink_ takes its size from colour_, so colour_ has to be declared before it in the class.
TextureCanvas::TextureCanvas(int size)
    : size_(size),
      colour_(static_cast<std::size_t>(size) * static_cast<std::size_t>(size)),
      ink_(colour_.size(), 0.0f) {}

void TextureCanvas::Segment(Point a, Point b, float halfWidth, float opacity) {
  // One pixel more than the half width, to take in the soft edge.
  const float reach = halfWidth + 1.0f;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
  const int x1 = std::min(size_ - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
  const int y1 = std::min(size_ - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float lengthSquared = dx * dx + dy * dy;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float px = x + 0.5f - a.x, py = y + 0.5f - a.y;
      const float t =
          lengthSquared > 0.0f ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0f, 1.0f) : 0.0f;
      // The offset from the nearest point of the segment. With t held to 0 to 1 the ends come out
      // round, and a segment of no length becomes a dot.
      const float ex = px - t * dx, ey = py - t * dy;
      // The edge fades over one pixel: a half width of 2 is full up to a distance of 1.5, half at
      // 2 and gone at 2.5.
      const float coverage = std::clamp(halfWidth + 0.5f - std::sqrt(ex * ex + ey * ey), 0.0f, 1.0f);
      float& ink = ink_[static_cast<std::size_t>(y) * size_ + x];
      // The maximum, not a sum, so the joints of a translucent stroke do not show as darker spots.
      ink = std::max(ink, coverage * opacity);
    }
  }
}

void TextureCanvas::Stamp(const unsigned char* bitmap, int width, int height, Point corner, Point pivot,
                          float angle, float opacity) {
  if (bitmap == nullptr || width <= 0 || height <= 0) return;
  const float c = std::cos(angle), s = std::sin(angle);
  // The turned bitmap's bounds on the canvas.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const Point q :
       {Point{0, 0}, Point{static_cast<float>(width), 0}, Point{0, static_cast<float>(height)},
        Point{static_cast<float>(width), static_cast<float>(height)}}) {
    const float dx = corner.x + q.x - pivot.x, dy = corner.y + q.y - pivot.y;
    const float x = pivot.x + dx * c - dy * s, y = pivot.y + dx * s + dy * c;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // Reading 0 outside the bitmap fades its border and lets the blend below ask for neighbours past
  // the edge.
  const auto at = [&](int x, int y) -> float {
    return x < 0 || y < 0 || x >= width || y >= height
               ? 0.0f
               : bitmap[static_cast<std::size_t>(y) * width + x] / 255.0f;
  };
  for (int y = std::max(0, static_cast<int>(minY) - 1); y <= std::min(size_ - 1, static_cast<int>(maxY) + 1);
       ++y)
    for (int x = std::max(0, static_cast<int>(minX) - 1);
         x <= std::min(size_ - 1, static_cast<int>(maxX) + 1); ++x) {
      // Back from the canvas into the bitmap: turn by -angle about the pivot.
      const float dx = x + 0.5f - pivot.x, dy = y + 0.5f - pivot.y;
      // The last 0.5 turns a position into a sample index, as samples sit at pixel centres.
      const float u = pivot.x + dx * c + dy * s - corner.x - 0.5f,
                  v = pivot.y - dx * s + dy * c - corner.y - 0.5f;
      const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
      const float fu = u - iu, fv = v - iv;
      const float coverage = (at(iu, iv) * (1 - fu) + at(iu + 1, iv) * fu) * (1 - fv) +
                             (at(iu, iv + 1) * (1 - fu) + at(iu + 1, iv + 1) * fu) * fv;
      if (coverage <= 0.0f) continue;
      float& ink = ink_[static_cast<std::size_t>(y) * size_ + x];
      ink = std::max(ink, coverage * opacity);
    }
}

void TextureCanvas::Stroke(const std::vector<Point>& points, float width, float opacity) {
  if (points.empty()) return;
  // A lone point has no pair to join, so it is drawn as a dot.
  if (points.size() == 1) Segment(points[0], points[0], width * 0.5f, opacity);
  for (std::size_t i = 1; i < points.size(); ++i) Segment(points[i - 1], points[i], width * 0.5f, opacity);
}

// Draws nine shifted copies, so what leaves one edge enters at the opposite one: on a canvas of
// 256, a point at x = 259 also lands at 3.
void TextureCanvas::TiledStroke(const std::vector<Point>& points, float width, float opacity) {
  const float s = static_cast<float>(size_);
  for (const float dy : {-s, 0.0f, s})
    for (const float dx : {-s, 0.0f, s}) {
      std::vector<Point> moved(points);
      for (Point& p : moved) p = {p.x + dx, p.y + dy};
      Stroke(moved, width, opacity);
    }
}

void TextureCanvas::ApplyInk(const Rgb& ink) {
  for (std::size_t i = 0; i < colour_.size(); ++i) {
    colour_[i] = Mix(colour_[i], ink, ink_[i]);
    ink_[i] = 0.0f;
  }
}

TextureImage TextureCanvas::ToImage() const {
  TextureImage image;
  image.width = image.height = size_;
  image.rgba.resize(colour_.size() * 4);
  const auto byte = [](float v) {
    // Rounds to the nearest byte, so 0.5 becomes 128.
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  for (std::size_t i = 0; i < colour_.size(); ++i) {
    image.rgba[i * 4 + 0] = byte(colour_[i].r);
    image.rgba[i * 4 + 1] = byte(colour_[i].g);
    image.rgba[i * 4 + 2] = byte(colour_[i].b);
    image.rgba[i * 4 + 3] = 255;
  }
  return image;
}

}  // namespace engine::texturing
