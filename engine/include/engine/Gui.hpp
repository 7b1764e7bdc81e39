// Gui: the immediate-mode GUI, for the GUI passes of components.
//
//   void GuiPass() override {
//     engine::Gui::Box(rect, "Interstitial", messageStyle);
//     if (engine::Gui::Button(buttonRect, "Close", buttonStyle)) Close();
//   }
//
// Every call is re-issued on every pass; nothing is kept between passes but
// the list of what the last pass drew (GuiState::lastPass), which is what a
// backend paints and what tests read. Coordinates are pixels with the origin
// at the top-left corner, y growing downwards.
//
// A button reports a click during the pass in which it is drawn:
//   - a pointer press this frame inside its rectangle (the first button drawn
//     under the pointer takes it), or
//   - a click queued by text (a script's `gui_click TEXT`): the next button
//     drawn with that text takes it. Clicks nobody took are dropped at the end
//     of the frame, with a warning naming them.
//
// The GUI does not lay text out or rasterise anything: a backend does that
// from the recorded commands (the headless backend only records them).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Asset.hpp"
#include "engine/Math.hpp"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(const Vector2& point) const {
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Inner spacing of a box, in pixels.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A font, as authored: a family name and the files that may hold it, tried in
// order ("/usr/share/fonts/..." or a bare file name searched in the system's
// font folders).
class Font : public Asset {
 public:
  std::string family;
  std::vector<std::string> files;
  // Files whose glyphs fill in what the main face lacks (a script it does not
  // cover), merged in order; each is looked up as `files` are.
  std::vector<std::string> fallbacks;
  // The first file that exists; empty if none does (logged once).
  const std::string& path() const;
  // The fallback files that exist.
  const std::vector<std::string>& fallbackPaths() const;

 private:
  mutable bool resolved_ = false;
  mutable std::string path_;
  mutable std::optional<std::vector<std::string>> fallbackPaths_;
};

// An image: from a file, or made by a named generator at load time.
class Texture : public Asset {
 public:
  std::string file;       // an image file under the resource folders, or
  std::string generator;  // "ring": a loading circle, an arc fading round; "disc": a round control
  int width = 0;
  int height = 0;
  // Generated pixels, RGBA8, row by row; empty for file textures until a
  // backend loads them.
  const std::vector<unsigned char>& pixels() const;

 private:
  mutable std::vector<unsigned char> pixels_;
};

// How a texture is drawn: a named shader and its float parameters.
class Material : public Asset {
 public:
  std::string shader;  // "RotateTexture": turns the texture by "_RotationAngle" radians
  std::map<std::string, float> floats;
  void SetFloat(const std::string& name, float value) { floats[name] = value; }
  float GetFloat(const std::string& name) const;
};

// How a box, label or button looks.
struct GuiStyle {
  std::shared_ptr<Font> font;  // null: the backend's default
  int fontSize = 0;            // 0: the backend's default
  RectOffset padding;
  Color textColor{1, 1, 1, 1};
  Color backgroundColor{0, 0, 0, 0};  // fully transparent: no background
  std::shared_ptr<Texture> background;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wordWrap = true;
};

// One thing a pass drew.
struct GuiCommand {
  enum class Kind { Box, Label, Button, Texture } kind;
  Rect rect;
  std::string text;
  GuiStyle style;
  std::shared_ptr<const Texture> texture;  // Texture commands
  std::map<std::string, float> material;   // the material's floats at drawing time
  std::string shader;
  bool clicked = false;  // buttons: reported a click
};

// The GUI's state in the engine.
class GuiState {
 public:
  // What the latest GUI pass drew, in drawing order.
  const std::vector<GuiCommand>& lastPass() const { return lastPass_; }
  // Texts of the latest pass's boxes, labels and buttons.
  std::vector<std::string> Texts() const;
  // The latest pass's command with this text, or null.
  const GuiCommand* Find(const std::string& text) const;

  void BeginPass();
  void Record(GuiCommand command) { current_.push_back(std::move(command)); }
  void EndPass();
  // A pointer press waits for the first button under it, this frame only.
  bool pointerClickTaken = false;

 private:
  std::vector<GuiCommand> current_;
  std::vector<GuiCommand> lastPass_;
};

struct Gui {
  static void Box(const Rect& rect, const std::string& text, const GuiStyle& style);
  static void Label(const Rect& rect, const std::string& text, const GuiStyle& style);
  // True when the button was clicked (see above).
  static bool Button(const Rect& rect, const std::string& text, const GuiStyle& style);
  // The texture stretched over `rect`, drawn through `material` (may be null).
  static void DrawTexture(const Rect& rect, const std::shared_ptr<const Texture>& texture,
                          const Material* material);
};

}  // namespace engine
