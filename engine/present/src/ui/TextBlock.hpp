// TextBlock: a text laid out in a rectangle, line by line, and drawn into an
// ImGui draw list.
//
// Lines break at '\n' and, when wrapping, where ImGui's word wrap puts them
// (between words; a word wider than the rectangle is cut where it must be,
// which is also how text without spaces, like Japanese, wraps). Each line is
// placed by the alignment's column, the block by its row; glyphs are clipped
// on the CPU to `clip`, so texts in different rectangles still share one draw
// call.
#pragma once

#include <imgui.h>

#include <string_view>
#include <vector>

#include "engine/Gui.hpp"

namespace engine {

struct TextLine {
  const char* begin;
  const char* end;
  float width;  // pixels, trailing spaces left out
};

// The lines of `text` at `size` pixels, wrapped to `wrapWidth` when it is above 0.
std::vector<TextLine> LayOutLines(const ImFont& font, float size, std::string_view text, float wrapWidth);

// Draws `text` aligned in `box`, clipped to `clip` (x0, y0, x1, y1).
void DrawTextBlock(ImDrawList& list, const ImFont& font, float size, const Rect& box, const ImVec4& clip,
                   std::string_view text, TextAnchor alignment, bool wrap, ImU32 colour);

}  // namespace engine
