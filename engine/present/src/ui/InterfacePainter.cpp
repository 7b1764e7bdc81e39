#include "present/InterfacePainter.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "ui/DrawDataRenderer.hpp"
#include "ui/InterfaceFonts.hpp"
#include "ui/TextBlock.hpp"
#include "ui/TextureCache.hpp"

namespace engine {
namespace {

// The look of a button whose style gives no background.
constexpr ImU32 kButtonFill = IM_COL32(22, 22, 26, 200);
constexpr ImU32 kButtonHoverFill = IM_COL32(52, 52, 60, 215);
constexpr ImU32 kButtonBorder = IM_COL32(255, 255, 255, 70);
constexpr ImU32 kButtonHoverBorder = IM_COL32(255, 255, 255, 140);
constexpr ImU32 kHoverTint = IM_COL32(255, 255, 255, 24);

ImU32 ToImColour(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

ImTextureID ToImTexture(GLuint id) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)); }

ImVec4 Intersect(const Rect& r, int width, int height) {
  return ImVec4(std::max(r.x, 0.0f), std::max(r.y, 0.0f), std::min(r.x + r.width, static_cast<float>(width)),
                std::min(r.y + r.height, static_cast<float>(height)));
}

Rect Inset(const Rect& r, const RectOffset& p) {
  return Rect{r.x + static_cast<float>(p.left), r.y + static_cast<float>(p.top),
              r.width - static_cast<float>(p.left + p.right),
              r.height - static_cast<float>(p.top + p.bottom)};
}

// The GUI's text size when a style leaves it at 0: 16 pixels on a 720-line
// screen, in proportion on others.
float DefaultFontSize(int width, int height) {
  const float scale = std::min(static_cast<float>(width) / 1280.0f, static_cast<float>(height) / 720.0f);
  return 16.0f * std::clamp(scale, 0.75f, 4.0f);
}

float FontSize(const GuiStyle& style, int width, int height) {
  return style.fontSize > 0 ? static_cast<float>(style.fontSize) : DefaultFontSize(width, height);
}

// A canvas text that does not fit its rectangle at its size (wrapped, its
// lines run below the rectangle, or a word is wider than it and would be
// cut) is drawn at the largest size that fits, down to this share of its
// size. One that does not fit even there is far too long for its place, and
// tiny type would not help it: it keeps its size, wrapped and clipped.
// Captions are written for English, and a translation is often longer:
// shrinking keeps every layout as authored, where a growing box would run
// into its neighbours.
constexpr float kSmallestFit = 0.5f;

// The width of the widest word of `text` in baked pixels: what cannot wrap.
float WidestWord(const TextView& text) {
  float widest = 0.0f, word = 0.0f;
  for (std::size_t g = 0; g < text.glyphs.size(); ++g) {
    const ShapedGlyph& glyph = text.glyphs[g];
    if ((glyph.flags & (ShapedGlyph::Blank | ShapedGlyph::NewLine)) != 0) {
      word = 0.0f;
      continue;
    }
    word += text.unitScale[glyph.face] * static_cast<float>(glyph.advance);
    widest = std::max(widest, word);
    if ((glyph.flags & ShapedGlyph::BreakAfter) != 0) word = 0.0f;
  }
  return widest;
}

bool Fits(const TextView& text, float widestWord, float size, const Rect& box) {
  if (widestWord * size / text.bakedSize > box.width) return false;
  return static_cast<float>(LayOutLines(text, size, box.width).size()) * size <= box.height + 0.5f;
}

// The size to draw `text` at in `box`, asked for at `size`; `text` is a view
// of it prepared at `size` (the measures scale with the size).
float FittedSize(const TextView& text, float size, const Rect& box) {
  if (text.glyphs.empty() || size <= 0.0f) return size;
  const float widest = WidestWord(text);
  if (Fits(text, widest, size, box)) return size;
  float low = size * kSmallestFit, high = size;
  if (!Fits(text, widest, low, box)) return size;
  // Lines only fall as the size does, so the largest size that fits is
  // found by halving; a tenth of a pixel is closer than anyone can see.
  while (high - low > 0.1f) {
    const float middle = (low + high) * 0.5f;
    (Fits(text, widest, middle, box) ? low : high) = middle;
  }
  return low;
}

}  // namespace

struct InterfacePainter::State {
  InterfaceFonts fonts;
  TextureCache textures;
  DrawDataRenderer renderer;
  ImGuiContext* context = nullptr;
  std::vector<const Canvas*> canvases;
  std::vector<int> guiFaces;  // the face of each GUI command this paint
  // The texts of this paint, shaped, in the order they are painted.
  std::vector<const ShapedText*> shaped;
  std::size_t nextShaped = 0;
  // The size each canvas text of this paint is drawn at, fitted to its rectangle.
  std::vector<float> canvasSizes;
  std::size_t nextCanvasSize = 0;

  explicit State(int maxAtlasSize) : fonts(maxAtlasSize) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext(&fonts.atlas());
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "engine-interface-gl";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGui::SetCurrentContext(previous);
  }
  ~State() { ImGui::DestroyContext(context); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  void Rectangle(ImDrawList& list, const Rect& r, ImU32 colour, GLuint texture, float fill = 1.0f) {
    if (r.width <= 0 || r.height <= 0 || fill <= 0.0f || (colour & IM_COL32_A_MASK) == 0) return;
    const ImVec2 min(r.x, r.y), max(r.x + r.width * fill, r.y + r.height);
    if (texture != 0)
      list.AddImage(ToImTexture(texture), min, max, ImVec2(0, 0), ImVec2(fill, 1), colour);
    else
      list.AddRectFilled(min, max, colour);
  }

  void PaintCanvas(ImDrawList& list, const Canvas& canvas, const std::vector<std::filesystem::path>& roots,
                   int width, int height) {
    for (const UiDrawCommand& c : canvas.lastDraw()) {
      if (c.kind == UiDrawCommand::Kind::Rect) {
        const GLuint texture = c.texture ? textures.Get(c.texture, roots) : 0;
        Rectangle(list, c.rect, ToImColour(c.color), texture, std::clamp(c.fill, 0.0f, 1.0f));
      } else {
        const float size = canvasSizes[nextCanvasSize++];
        DrawTextBlock(list, fonts.View(0, *shaped[nextShaped++], size), size, c.rect,
                      Intersect(c.rect, width, height), c.alignment, true, ToImColour(c.color), c.balanced);
      }
    }
  }

  void PaintGui(ImDrawList& list, const GuiCommand& c, int face, const Vector2& pointer,
                const std::vector<std::filesystem::path>& roots, int width, int height) {
    const GuiStyle& style = c.style;
    const Rect& r = c.rect;
    const ShapedText& text = *shaped[nextShaped++];
    if (c.kind == GuiCommand::Kind::Texture) {
      if (!c.texture || r.width <= 0 || r.height <= 0) return;
      const GLuint texture = textures.Get(c.texture, roots);
      if (texture == 0) return;
      float angle = 0.0f;
      if (auto it = c.material.find("_RotationAngle"); c.shader == "RotateTexture" && it != c.material.end())
        angle = it->second;
      // Corners turned about the centre; y grows downwards, so a positive
      // angle turns clockwise on screen.
      const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
      const float cs = std::cos(angle), sn = std::sin(angle);
      const auto corner = [&](float dx, float dy) {
        return ImVec2(cx + dx * cs - dy * sn, cy + dx * sn + dy * cs);
      };
      const float hw = r.width * 0.5f, hh = r.height * 0.5f;
      list.AddImageQuad(ToImTexture(texture), corner(-hw, -hh), corner(hw, -hh), corner(hw, hh),
                        corner(-hw, hh));
      return;
    }
    const bool hover = c.kind == GuiCommand::Kind::Button && r.Contains(pointer);
    const GLuint background = style.background ? textures.Get(style.background, roots) : 0;
    const ImVec2 min(r.x, r.y), max(r.x + r.width, r.y + r.height);
    if (background != 0) {
      Rectangle(list, r, IM_COL32_WHITE, background);
    } else if (style.backgroundColor.a > 0.0f) {
      Rectangle(list, r, ToImColour(style.backgroundColor), 0);
    } else if (c.kind == GuiCommand::Kind::Button) {
      // Inset so that the anti-aliased edges stay inside the rectangle.
      const float rounding = std::min(4.0f * DefaultFontSize(width, height) / 16.0f, r.height * 0.25f);
      list.AddRectFilled(ImVec2(min.x + 0.5f, min.y + 0.5f), ImVec2(max.x - 0.5f, max.y - 0.5f),
                         hover ? kButtonHoverFill : kButtonFill, rounding);
      list.AddRect(ImVec2(min.x + 1.0f, min.y + 1.0f), ImVec2(max.x - 1.0f, max.y - 1.0f),
                   hover ? kButtonHoverBorder : kButtonBorder, rounding, 0, 1.0f);
    }
    if (hover && (background != 0 || style.backgroundColor.a > 0.0f))
      list.AddRectFilled(min, max, kHoverTint);
    const float size = FontSize(style, width, height);
    const Rect inner = Inset(r, style.padding);
    DrawTextBlock(list, fonts.View(face, text, size), size, inner, Intersect(r, width, height),
                  style.alignment, style.wordWrap, ToImColour(style.textColor));
  }
};

InterfacePainter::InterfacePainter(int maxAtlasSize) {
  TakeGlError();  // errors left by earlier code are not ours to report
  state_ = std::make_unique<State>(maxAtlasSize);
  if (const std::string error = TakeGlError(); !error.empty())
    throw std::runtime_error("InterfacePainter: GL error while setting up: " + error);
}

InterfacePainter::~InterfacePainter() = default;

void InterfacePainter::Paint(Engine& engine, int width, int height) {
  stats_ = {};
  if (width <= 0 || height <= 0) return;
  State& s = *state_;

  // Canvases in sortOrder, stable so that ties keep the world's order.
  s.canvases.clear();
  for (const Canvas* canvas : engine.world().FindObjectsOfType<Canvas>())
    if (canvas->isActiveAndEnabled()) s.canvases.push_back(canvas);
  std::stable_sort(s.canvases.begin(), s.canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  const std::vector<GuiCommand>& pass = engine.gui().lastPass();

  // Every text of this paint is shaped and its glyphs baked before anything
  // is drawn.
  s.shaped.clear();
  s.nextShaped = 0;
  s.canvasSizes.clear();
  s.nextCanvasSize = 0;
  for (const Canvas* canvas : s.canvases)
    for (const UiDrawCommand& c : canvas->lastDraw()) {
      if (c.kind != UiDrawCommand::Kind::Text) continue;
      const ShapedText& shaped = s.fonts.Prepare(0, c.text, c.fontSize);
      ShapedText::Fit& fit = shaped.fit;
      if (fit.size != c.fontSize || fit.width != c.rect.width || fit.height != c.rect.height)
        fit = {c.fontSize, c.rect.width, c.rect.height,
               FittedSize(s.fonts.View(0, shaped, c.fontSize), c.fontSize, c.rect)};
      // Prepared again at the fitted size, so its glyphs are baked for it.
      if (fit.fitted != c.fontSize) s.fonts.Prepare(0, c.text, fit.fitted);
      s.canvasSizes.push_back(fit.fitted);
      s.shaped.push_back(&shaped);
    }
  s.guiFaces.clear();
  for (const GuiCommand& c : pass) {
    const bool texture = c.kind == GuiCommand::Kind::Texture;
    const int face = texture ? 0 : s.fonts.FaceOf(c.style.font);
    s.guiFaces.push_back(face);
    s.shaped.push_back(&s.fonts.Prepare(face, texture ? std::string_view() : std::string_view(c.text),
                                        FontSize(c.style, width, height)));
  }
  s.fonts.Update();

  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(s.context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const std::vector<std::filesystem::path>& roots = engine.assets().roots();
  for (const Canvas* canvas : s.canvases) s.PaintCanvas(list, *canvas, roots, width, height);
  const Vector2 pointer = engine.input().pointerPosition();
  for (std::size_t i = 0; i < pass.size(); ++i)
    s.PaintGui(list, pass[i], s.guiFaces[i], pointer, roots, width, height);
  ImGui::Render();
  s.renderer.Draw(*ImGui::GetDrawData(), width, height, stats_);
  ImGui::SetCurrentContext(previous);
  s.textures.Sweep();
  s.fonts.Sweep();
}

}  // namespace engine
