// Ui: retained widgets on a canvas.
//
// A Canvas is the root object; widgets are its children (at any depth). Each
// widget lays itself out inside its parent widget's rectangle (the canvas's is
// the whole screen) from an anchor and a pivot (0..1 each; (0, 0) is the
// top-left corner, y grows downwards), a position offset and a size. Offsets
// and sizes are in reference pixels of a 1920x1080 canvas, scaled to the
// screen by min(width / 1920, height / 1080).
//
// Once a frame, after all Updates, every active canvas:
//   - routes input to its widgets: a pointer press goes to the topmost active
//     widget under the pointer that is a pointer target (later in the
//     hierarchy is on top); if that widget is not interactable, or does not
//     handle pointers, the press stops there. A script's click by text
//     (`gui_click TEXT`) presses the first interactable button whose text, or
//     object name, matches. Input reaches widgets only while an enabled
//     EventSystem is active in the world: with none, or a disabled one,
//     widgets take nothing.
//   - records what it draws (UiDrawCommand) in drawing order, which a backend
//     paints and tests read (Canvas::lastDraw).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Gui.hpp"
#include "engine/Math.hpp"
#include "engine/SceneEvent.hpp"

namespace engine {

class Widget;

// One thing a canvas drew: a filled rectangle or a text.
struct UiDrawCommand {
  enum class Kind { Rect, Text } kind = Kind::Rect;
  Rect rect;  // screen pixels, origin top left
  Color color{1, 1, 1, 1};
  float fill = 1.0f;                 // rectangles: the drawn fraction, from the left
  std::shared_ptr<Texture> texture;  // rectangles: optional
  std::string text;                  // texts
  float fontSize = 0.0f;             // texts, in screen pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  const Widget* widget = nullptr;  // the widget that drew it
};

// The reference resolution that widget offsets and sizes are written in.
inline constexpr float kUiReferenceWidth = 1920.0f;
inline constexpr float kUiReferenceHeight = 1080.0f;

// Reference pixels to screen pixels for the current screen.
float UiScale();

// A rectangle laid out inside its parent's, plus what it draws.
class Widget : public Component {
 public:
  Vector2 anchor{0.5f, 0.5f};    // point of the parent rectangle, 0..1
  Vector2 pivot{0.5f, 0.5f};     // point of this rectangle placed at the anchor
  Vector2 position{0.0f, 0.0f};  // offset from the anchor, reference pixels
  Vector2 size{100.0f, 100.0f};  // reference pixels
  bool interactable = true;      // false: takes no input (a press on it still stops there)
  bool raycastTarget = true;     // false: pointer presses pass through it

  // This widget's rectangle in screen pixels inside `parent`.
  Rect Layout(const Rect& parent, float scale) const;
  // Appends what this widget draws in `rect`.
  virtual void Draw(const Rect& /*rect*/, std::vector<UiDrawCommand>& /*out*/) const {}
  // A pointer went down (at `point`, screen pixels) or up on this widget.
  virtual void PointerDown(const Rect& rect, const Vector2& point);
  virtual void PointerUp(const Rect& rect, const Vector2& point, bool inside);
  // A press by a script's text click; false when this widget takes none.
  virtual bool MatchesScriptClick(std::string_view /*text*/) const { return false; }
  virtual void ScriptClick() {}
};

// The root of a tree of widgets, drawn over the whole screen.
class Canvas : public Component {
 public:
  int sortOrder = 0;  // canvases with a higher order take pointer presses first

  void LateFrame() override;
  // What this canvas drew in its latest frame.
  const std::vector<UiDrawCommand>& lastDraw() const { return lastDraw_; }
  // The screen rectangle of `widget` in the latest frame, or null if not drawn.
  const Rect* RectOf(const Widget& widget) const;

 private:
  struct Placed {
    Widget* widget;
    Rect rect;
  };
  void Collect(GameObject& object, const Rect& parent, float scale);
  void RouteInput();

  std::vector<Placed> placed_;
  std::vector<UiDrawCommand> lastDraw_;
  std::uint64_t pressedObject_ = 0;  // the object that took the latest press
};

// Extra pointer listeners on a widget's object (e.g. a hold-to-act button).
class EventTrigger : public Component {
 public:
  SceneEvent onPointerDown;
  SceneEvent onPointerUp;
};

// A rectangle of colour, optionally textured, drawn in part by `fillAmount`.
class Image : public Widget {
 public:
  Color color{1, 1, 1, 1};
  float fillAmount = 1.0f;  // 0..1, from the left
  std::shared_ptr<Texture> texture;

  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
};

// A text; by default it lets pointer presses through.
class Text : public Widget {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 36.0f;  // reference pixels
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;

  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
};

// A pressable rectangle with a caption; clicked by a press released on it.
class Button : public Widget {
 public:
  std::string text;
  float fontSize = 36.0f;
  Color color{1, 1, 1, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  Color textColor{0, 0, 0, 1};
  SceneEvent onClick;  // data calls, then C++ listeners (AddListener)

  // Runs onClick.
  void Click() { onClick.Invoke(); }
  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
  void PointerUp(const Rect& rect, const Vector2& point, bool inside) override;
  bool MatchesScriptClick(std::string_view text) const override;
  void ScriptClick() override { Click(); }
};

// An on/off switch; a click flips it.
class Toggle : public Widget {
 public:
  bool isOn = false;  // as authored; change it through SetIsOn to notify
  Color color{1, 1, 1, 1};
  Color checkColor{0, 0, 0, 1};

  // Sets the state; listeners hear a change only.
  void SetIsOn(bool on);
  // Called with the new state on every change.
  void AddListener(std::function<void(bool)> listener) { listeners_.push_back(std::move(listener)); }
  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
  void PointerUp(const Rect& rect, const Vector2& point, bool inside) override;

 private:
  std::vector<std::function<void(bool)>> listeners_;
};

// A value in [minValue, maxValue], set by pressing along its width.
class Slider : public Widget {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;  // as authored; change it through SetValue to notify
  Color color{0.3f, 0.3f, 0.3f, 1};
  Color fillColor{1, 1, 1, 1};

  // Clamps `v` into range; listeners hear the result when it differs from the
  // current value.
  void SetValue(float v);
  // Called with the new value on every change.
  void AddListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }
  // The value as a fraction of the range (0 for an empty range).
  float normalizedValue() const;
  void OnCreate() override;
  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
  void PointerDown(const Rect& rect, const Vector2& point) override;

 private:
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
