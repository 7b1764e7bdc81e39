#include "ui/TextBlock.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Quads drawn per reservation: well inside what 16-bit indices reach.
constexpr std::size_t kQuadsPerBatch = 8192;

bool Has(const ShapedGlyph& g, ShapedGlyph::Flags flag) { return (g.flags & flag) != 0; }

// A glyph's advance in baked pixels.
float Advance(const TextView& t, std::size_t g) {
  return t.unitScale[t.glyphs[g].face] * static_cast<float>(t.glyphs[g].advance);
}

// The glyph after the cluster that starts at `g`.
std::size_t ClusterEnd(const TextView& t, std::size_t g, std::size_t end) {
  for (++g; g < end && !Has(t.glyphs[g], ShapedGlyph::ClusterStart);) ++g;
  return g;
}

float Width(const TextView& t, float scale, std::size_t begin, std::size_t end) {
  while (end > begin && Has(t.glyphs[end - 1], ShapedGlyph::Blank)) --end;
  float width = 0.0f;
  for (std::size_t g = begin; g < end; ++g) width += Advance(t, g) * scale;
  return width;
}

// Where the line that starts at glyph `s` ends, within `wrapWidth` baked
// pixels: ImGui's word wrap, walking clusters instead of characters.
std::size_t WrapPosition(const TextView& t, std::size_t s, std::size_t end, float wrapWidth) {
  float lineWidth = 0.0f, wordWidth = 0.0f, blankWidth = 0.0f;
  std::size_t wordEnd = s, previousWordEnd = SIZE_MAX;
  bool insideWord = true;
  while (s < end) {
    const std::size_t next = ClusterEnd(t, s, end);
    float width = 0.0f;
    for (std::size_t g = s; g < next; ++g) width += Advance(t, g);
    const ShapedGlyph& first = t.glyphs[s];
    if (Has(first, ShapedGlyph::Blank)) {
      if (insideWord) {
        lineWidth += blankWidth;
        blankWidth = 0.0f;
        wordEnd = s;
      }
      blankWidth += width;
      insideWord = false;
    } else {
      wordWidth += width;
      if (insideWord) {
        wordEnd = next;
      } else {
        previousWordEnd = wordEnd;
        lineWidth += wordWidth + blankWidth;
        wordWidth = blankWidth = 0.0f;
      }
      insideWord = !Has(first, ShapedGlyph::BreakAfter);
    }
    // Blanks at the end of a line do not count: they are skipped.
    if (lineWidth + wordWidth > wrapWidth) {
      // A word that cannot fit on any line is cut where it overflows.
      if (wordWidth < wrapWidth) s = previousWordEnd != SIZE_MAX ? previousWordEnd : wordEnd;
      break;
    }
    s = next;
  }
  return s;
}

struct Quad {
  ImVec2 min, max, uvMin, uvMax;
};

// The glyphs of one line, the pen starting at (x, y), the line's top.
void DrawLine(ImDrawList& list, const TextView& t, float scale, float x, float y, const ImVec4& clip,
              const TextLine& line, ImU32 colour) {
  thread_local std::vector<Quad> quads;
  quads.clear();
  for (std::size_t g = line.begin; g < line.end; ++g) {
    const ShapedGlyph& glyph = t.glyphs[g];
    const float unit = t.unitScale[glyph.face];
    const float advance = unit * static_cast<float>(glyph.advance) * scale;
    const std::int32_t slot = t.slots[g];
    if (slot >= 0 && t.images[static_cast<std::size_t>(slot)].visible) {
      const GlyphImage& image = t.images[static_cast<std::size_t>(slot)];
      const float gx = x + unit * static_cast<float>(glyph.offsetX) * scale;
      const float gy = y - unit * static_cast<float>(glyph.offsetY) * scale;
      float x1 = gx + image.x0 * scale, x2 = gx + image.x1 * scale;
      float y1 = gy + (image.y0 + t.baseline) * scale, y2 = gy + (image.y1 + t.baseline) * scale;
      if (x1 <= clip.z && x2 >= clip.x) {
        float u1 = image.u0, v1 = image.v0, u2 = image.u1, v2 = image.v1;
        // Cut to the clip rectangle, the texture coordinates in step.
        if (x1 < clip.x) u1 = u1 + (1.0f - (x2 - clip.x) / (x2 - x1)) * (u2 - u1), x1 = clip.x;
        if (y1 < clip.y) v1 = v1 + (1.0f - (y2 - clip.y) / (y2 - y1)) * (v2 - v1), y1 = clip.y;
        if (x2 > clip.z) u2 = u1 + ((clip.z - x1) / (x2 - x1)) * (u2 - u1), x2 = clip.z;
        if (y2 > clip.w) v2 = v1 + ((clip.w - y1) / (y2 - y1)) * (v2 - v1), y2 = clip.w;
        if (y1 < y2) quads.push_back({ImVec2(x1, y1), ImVec2(x2, y2), ImVec2(u1, v1), ImVec2(u2, v2)});
      }
    }
    x += advance;
  }
  for (std::size_t start = 0; start < quads.size(); start += kQuadsPerBatch) {
    const std::size_t count = std::min(kQuadsPerBatch, quads.size() - start);
    list.PrimReserve(static_cast<int>(count * 6), static_cast<int>(count * 4));
    for (std::size_t i = start; i < start + count; ++i)
      list.PrimRectUV(quads[i].min, quads[i].max, quads[i].uvMin, quads[i].uvMax, colour);
  }
}

}  // namespace

std::vector<TextLine> LayOutLines(const TextView& text, float size, float wrapWidth) {
  std::vector<TextLine> lines;
  const std::size_t count = text.glyphs.size();
  const float scale = size / text.bakedSize;
  std::size_t s = 0;
  while (true) {
    std::size_t paragraphEnd = s;
    while (paragraphEnd < count && !Has(text.glyphs[paragraphEnd], ShapedGlyph::NewLine)) ++paragraphEnd;
    std::size_t p = s;
    do {
      std::size_t lineEnd = paragraphEnd;
      if (wrapWidth > 0.0f && p < paragraphEnd) {
        lineEnd = WrapPosition(text, p, paragraphEnd, wrapWidth / scale);
        // Not even one cluster fits: take one anyway, so the walk goes on.
        if (lineEnd <= p) lineEnd = ClusterEnd(text, p, paragraphEnd);
      }
      lines.push_back({static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(lineEnd),
                       Width(text, scale, p, lineEnd)});
      p = lineEnd;
      // A wrapped line's next one starts at the next word.
      while (p < paragraphEnd && Has(text.glyphs[p], ShapedGlyph::Blank)) ++p;
    } while (p < paragraphEnd);
    if (paragraphEnd == count) break;
    s = paragraphEnd + 1;
  }
  return lines;
}

float BalancedWidth(const TextView& text, float size, float wrapWidth) {
  if (wrapWidth <= 0.0f) return wrapWidth;
  const std::size_t lines = LayOutLines(text, size, wrapWidth).size();
  if (lines < 2) return wrapWidth;
  // Lines only grow in number as the width falls, so the narrowest width
  // that keeps their count is found by halving; half a pixel is close enough.
  float low = wrapWidth * 0.5f, high = wrapWidth;
  if (LayOutLines(text, size, low).size() <= lines) return low;
  while (high - low > 0.5f) {
    const float middle = (low + high) * 0.5f;
    (LayOutLines(text, size, middle).size() <= lines ? high : low) = middle;
  }
  return high;
}

void DrawTextBlock(ImDrawList& list, const TextView& text, float size, const Rect& box, const ImVec4& clip,
                   TextAnchor alignment, bool wrap, ImU32 colour, bool balance) {
  if (text.glyphs.empty() || size <= 0.0f || clip.z <= clip.x || clip.w <= clip.y ||
      (colour & IM_COL32_A_MASK) == 0)
    return;
  const float wrapWidth = !wrap ? 0.0f : balance ? BalancedWidth(text, size, box.width) : box.width;
  const std::vector<TextLine> lines = LayOutLines(text, size, wrapWidth);
  const float scale = size / text.bakedSize;
  const int anchor = static_cast<int>(alignment);
  const int column = anchor % 3, row = anchor / 3;  // left/centre/right, upper/middle/lower
  const float height = size * static_cast<float>(lines.size());
  float y = row == 0 ? box.y : row == 1 ? box.y + (box.height - height) * 0.5f : box.y + box.height - height;
  // Whole pixels, so glyphs baked at the drawn size map texel to pixel.
  y = std::round(y);
  for (const TextLine& line : lines) {
    if (y + size > clip.y && y < clip.w && line.end > line.begin) {
      const float x = column == 0   ? box.x
                      : column == 1 ? box.x + (box.width - line.width) * 0.5f
                                    : box.x + box.width - line.width;
      DrawLine(list, text, scale, std::floor(std::round(x)), std::floor(y), clip, line, colour);
    }
    y += size;
  }
}

}  // namespace engine
