// InterfacePainter: paints the interface over the rendered frame with Dear
// ImGui as the shape engine and HarfBuzz shaping its texts.
//
//   engine::InterfacePainter painter;       // once, with a context current
//   painter.Paint(engine, width, height);   // every frame, after the scene
//
// What it paints, in this order:
//   - every active, enabled Canvas's lastDraw(), canvases by sortOrder (lower
//     first, ties in world order): rectangles (colour, `fill` from the left,
//     optional texture) and texts (centred or anchored by their alignment,
//     wrapped at word boundaries when a line is wider than the rectangle,
//     shrunk, down to half its size, when its lines would still run out of
//     the rectangle or a word is wider than it, clipped to it);
//   - the GUI's last pass (GuiState::lastPass), in recorded order: boxes and
//     labels (background colour or texture, text inside the padding), buttons
//     (their background, or a dark translucent default that lightens under
//     the pointer), textures stretched over their rectangle ("RotateTexture"
//     turns them by "_RotationAngle" radians about the centre).
//
// Widgets come laid out in screen pixels already; the painter only paints,
// clipped to the `width` x `height` it is given, which may change per call.
//
// Fonts: a GUI style's Font (its family's face, picked by name out of a font
// collection, then its fallbacks), else the base face, DejaVu Sans. Every face
// falls back on DejaVu Sans, Lohit Devanagari and Noto Sans CJK for what it
// lacks, run by run. Every text is shaped by HarfBuzz (Devanagari's conjuncts,
// reordered vowel signs and marks; Latin, Cyrillic and CJK keep their plain
// letters and advances, unkerned) and drawn by glyph index from the face each
// run was shaped with; lines wrap on the shaped widths, between words or, for
// text without spaces, between clusters. Text is read as UTF-8, characters
// beyond the Basic Multilingual Plane included; one no face has draws as one
// box, said once in the log. Glyphs are baked only as the texts use them: a
// frame with new ones rebuilds the atlas once, before painting. A text's size
// in pixels is its line height, as ImGui measures it (a glyph's em is somewhat
// less: about 0.86 of it for DejaVu Sans, 0.7 for Noto Sans CJK). A GUI font
// size of 0 is 16 px on a 720-line screen, in proportion on others.
//
// It does not: take input (the engine decides clicks), use ImGui windows or
// widgets, or lay out right-to-left text (each run goes left to right).
#pragma once

#include <memory>

#include "present/Gl.hpp"

namespace engine {

class Engine;

class InterfacePainter {
 public:
  // Needs a current GL 3.3 core or GLES 3.0 context; makes its own ImGui
  // context, shaders and buffers. Throws std::runtime_error naming what failed.
  // `maxAtlasSize` caps the glyph texture's side below the device's
  // GL_MAX_TEXTURE_SIZE (0: the device's own), as a small GPU would.
  explicit InterfacePainter(int maxAtlasSize = 0);
  ~InterfacePainter();
  InterfacePainter(const InterfacePainter&) = delete;
  InterfacePainter& operator=(const InterfacePainter&) = delete;

  // Paints over the bound draw framebuffer, `width` x `height` pixels. GL state
  // it touches (program, textures, buffers, blending, scissor, viewport) is
  // restored before it returns.
  void Paint(Engine& engine, int width, int height);

  // Draw calls and triangles of the latest Paint.
  const RenderStats& stats() const { return stats_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  RenderStats stats_;
};

}  // namespace engine
