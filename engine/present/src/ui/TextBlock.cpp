#include "ui/TextBlock.hpp"

#include <cfloat>
#include <cmath>

namespace engine {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

float Width(const ImFont& font, float size, const char* begin, const char* end) {
  while (end > begin && IsBlank(end[-1])) --end;
  return font.CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
}

}  // namespace

std::vector<TextLine> LayOutLines(const ImFont& font, float size, std::string_view text, float wrapWidth) {
  std::vector<TextLine> lines;
  const char* s = text.data();
  const char* const end = s + text.size();
  const float scale = size / font.FontSize;
  while (true) {
    const char* paragraphEnd = s;
    while (paragraphEnd < end && *paragraphEnd != '\n') ++paragraphEnd;
    const char* p = s;
    do {
      const char* lineEnd = paragraphEnd;
      if (wrapWidth > 0.0f) {
        lineEnd = font.CalcWordWrapPositionA(scale, p, paragraphEnd, wrapWidth);
        // Not even one character fits: take one anyway, so the walk goes on.
        if (lineEnd <= p) {
          lineEnd = p + 1;
          while (lineEnd < paragraphEnd && (static_cast<unsigned char>(*lineEnd) & 0xC0) == 0x80) ++lineEnd;
        }
      }
      lines.push_back({p, lineEnd, Width(font, size, p, lineEnd)});
      p = lineEnd;
      // A wrapped line's next one starts at the next word.
      while (p < paragraphEnd && IsBlank(*p)) ++p;
    } while (p < paragraphEnd);
    if (paragraphEnd == end) break;
    s = paragraphEnd + 1;
  }
  return lines;
}

void DrawTextBlock(ImDrawList& list, const ImFont& font, float size, const Rect& box, const ImVec4& clip,
                   std::string_view text, TextAnchor alignment, bool wrap, ImU32 colour) {
  if (text.empty() || size <= 0.0f || clip.z <= clip.x || clip.w <= clip.y) return;
  const std::vector<TextLine> lines = LayOutLines(font, size, text, wrap ? box.width : 0.0f);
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
      list.AddText(&font, size, ImVec2(std::round(x), y), colour, line.begin, line.end, 0.0f, &clip);
    }
    y += size;
  }
}

}  // namespace engine
