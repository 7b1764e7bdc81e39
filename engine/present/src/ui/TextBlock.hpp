// TextBlock: a shaped text laid out in a rectangle, line by line, and drawn
// into an ImGui draw list.
//
// Lines break at '\n' and, when wrapping, between words, measured by the
// shaped glyphs' advances: a line ends before the word that would run past
// the rectangle (or after punctuation such as ',' or '.'), and a word wider
// than the rectangle is cut between two clusters, which is also how text
// without spaces, like Japanese, wraps. A cluster (a conjunct, a letter with
// its marks) is never cut. Each line is placed by the alignment's column,
// the block by its row; glyphs are clipped on the CPU to `clip`, so texts in
// different rectangles still share one draw call.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Gui.hpp"
#include "ui/GlyphAtlas.hpp"
#include "ui/TextShaper.hpp"

namespace engine {

// A shaped text ready to draw from the atlas at one of its baked sizes.
struct TextView {
  std::span<const ShapedGlyph> glyphs;
  std::span<const std::int32_t> slots;  // each glyph's atlas slot, -1 for none
  std::span<const GlyphImage> images;   // the atlas's images, by slot
  std::span<const float> unitScale;     // baked pixels per font unit, by face of the chain
  float bakedSize = 16.0f;              // the size the glyphs were baked at
  float baseline = 0.0f;                // baked pixels from a line's top to its baseline
};

struct TextLine {
  std::uint32_t begin, end;  // glyphs
  float width;               // pixels, trailing spaces left out
};

// The lines of `text` at `size` pixels, wrapped to `wrapWidth` when it is above 0.
std::vector<TextLine> LayOutLines(const TextView& text, float size, float wrapWidth);

// The narrowest width, down to half of `wrapWidth`, at which `text` wraps
// into no more lines than at `wrapWidth`: its lines come out of even length,
// and a short text does not leave one word alone on its last line.
float BalancedWidth(const TextView& text, float size, float wrapWidth);

// Draws `text` aligned in `box`, clipped to `clip` (x0, y0, x1, y1); when
// `balance` is set, wrapped lines are of even length (BalancedWidth).
void DrawTextBlock(ImDrawList& list, const TextView& text, float size, const Rect& box, const ImVec4& clip,
                   TextAnchor alignment, bool wrap, ImU32 colour, bool balance = false);

}  // namespace engine
