// Ui: retained widgets on a canvas.
//
// A Canvas is the root object; widgets are its children (at any depth). Each
// widget lays itself out inside its parent widget's rectangle (the canvas's is
// the whole screen) from an anchor and a pivot (0..1 each; (0, 0) is the
// top-left corner, y grows downwards), a position offset and a size. Offsets
// and sizes are in reference pixels of a 1920x1080 canvas, scaled to the
// screen by min(width / 1920, height / 1080).
//
// An object's transform scale (its x) scales its widget about the widget's
// pivot, with everything under it (offsets, sizes and font sizes), and a
// CanvasGroup's alpha fades everything drawn under it (the object's own
// widget included); both multiply down the tree. That is what an Animator's
// Scale and Fade tracks move.
//
// Once a frame, after all Updates, every active canvas:
//   - routes input to its widgets: a pointer press (the pointer's, and each
//     other touch's on its own, so two thumbs press two controls) goes to the topmost active
//     widget under the pointer that is a pointer target (later in the
//     hierarchy is on top), as the widgets were drawn in the frame the
//     player saw (the latest), not as they are laid out now; if that widget
//     is not interactable, or does not handle pointers, the press stops there. A script's click by text
//     (`gui_click TEXT`) presses the first interactable button whose text
//     (as written or as shown in the current language), or object name,
//     matches. Input reaches widgets only while an enabled
//     EventSystem is active in the world: with none, or a disabled one,
//     widgets take nothing.
//   - moves the keyboard and gamepad focus (see FocusScope): the arrows (the
//     d-pad, or the left stick pushed well over) move it to the nearest
//     control that way, Tab to the next, Enter or Space (gamepad A) presses
//     the focused control, left and right step a slider, Escape (gamepad B)
//     presses the panel's back button. The focus is drawn as a frame from the
//     first such key until the pointer is pressed again.
//   - takes the pointer's hover as the focus: a visible pointer moved onto a
//     control the keys could reach gives it the focus, drawn in the same
//     frame, so there is one mark on screen and it is what Enter presses.
//   - records what it draws (UiDrawCommand) in drawing order, which a backend
//     paints and tests read (Canvas::lastDraw).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Gui.hpp"
#include "engine/ListenerList.hpp"
#include "engine/Math.hpp"
#include "engine/SceneEvent.hpp"

namespace engine {

class Button;
class FocusScope;
class InputState;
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
  bool balanced = false;           // texts: wrapped into lines of even length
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
  // How far the area a press reaches it in stands out past the drawn
  // rectangle, left and top (`hitBefore`) and right and bottom (`hitAfter`),
  // in the units of `size`: a touch layout makes a small check box's whole
  // row its target. Zero (the default): the drawn rectangle.
  Vector2 hitBefore{0.0f, 0.0f};
  Vector2 hitAfter{0.0f, 0.0f};

  // This widget's rectangle in screen pixels inside `parent`, whose offsets
  // are scaled by `scale`; `ownScale` (the object's transform scale) scales
  // the rectangle further about its pivot.
  Rect Layout(const Rect& parent, float scale, float ownScale = 1.0f) const;
  // The area a press reaches it in, for the drawn `rect` at that scale.
  Rect HitArea(const Rect& rect, float scale, float ownScale = 1.0f) const;
  // Appends what this widget draws in `rect`.
  virtual void Draw(const Rect& /*rect*/, std::vector<UiDrawCommand>& /*out*/) const {}
  // A pointer went down (at `point`, screen pixels) or up on this widget.
  virtual void PointerDown(const Rect& rect, const Vector2& point);
  virtual void PointerUp(const Rect& rect, const Vector2& point, bool inside);
  // A press by a script's text click; false when this widget takes none.
  virtual bool MatchesScriptClick(std::string_view /*text*/) const { return false; }
  virtual void ScriptClick() {}
  // The pointer, pressed on this widget, is held at `point` this frame.
  virtual void PointerDrag(const Rect& /*rect*/, const Vector2& /*point*/) {}
  // The pointer of the latest press on this widget (kPrimaryPointer or a
  // touch id), set by the canvas before PointerDown; read it live through
  // Input::HeldPointer.
  int pressedBy = -1;

  // Keyboard and gamepad use: whether the widget takes the focus, what Enter
  // does to it, and what left (-1) or right (+1) does; Step returns false
  // when the widget has no use for them, and the focus moves instead.
  virtual bool Focusable() const { return false; }
  virtual void Submit() {}
  virtual bool Step(int /*direction*/) { return false; }
};

// The root of a tree of widgets, drawn over the whole screen.
class Canvas : public Component {
 public:
  int sortOrder = 0;  // canvases with a higher order take pointer presses first
  // A modal canvas (a notice over a menu) takes the keys while it is active:
  // the focus of every canvas of a lower order waits.
  bool modal = false;

  void LateFrame() override;
  // What this canvas drew in its latest frame.
  const std::vector<UiDrawCommand>& lastDraw() const { return lastDraw_; }
  // The screen rectangle of `widget` in the latest frame, or null if not drawn.
  const Rect* RectOf(const Widget& widget) const;
  // Where a press reached `widget` in the latest frame (Widget::HitArea), or null.
  const Rect* HitAreaOf(const Widget& widget) const;
  // The widget with the keyboard focus, or null; and whether it is drawn.
  const Widget* focused() const;
  bool focusVisible() const { return focusVisible_; }

  // How long an arrow is held before it repeats, and how often it then does.
  static constexpr double kRepeatDelay = 0.4;
  static constexpr double kRepeatInterval = 0.07;

 private:
  struct Placed {
    Widget* widget;
    Rect rect;
    Rect hit;           // where a press reaches it (Widget::HitArea)
    float alpha;        // the product of the CanvasGroups above and on it
    float zoom;         // the product of the transform scales above and on it
    FocusScope* scope;  // the innermost focus scope around it, if any
  };
  void Collect(GameObject& object, const Rect& parent, float scale, float alpha, float zoom,
               FocusScope* scope);
  void RouteInput();
  void Navigate();
  // The steps of Navigate: the scope whose controls take the keys this frame
  // (none while no scope is open or a modal canvas is in front); its controls
  // the focus may go to, in hierarchy order; the focus settled among them
  // (returned, null when there are none); the arrow that acts this frame.
  FocusScope* ScopeInFront() const;
  std::vector<const Placed*> FocusableControls(const FocusScope& scope) const;
  const Placed* SettleFocus(const FocusScope& scope, const std::vector<const Placed*>& controls);
  std::optional<Vector2> ArrowThisFrame(const InputState& input);
  // The nearest of `controls` to `current` in the direction `along`, or null.
  static const Placed* NearestToward(const std::vector<const Placed*>& controls, const Placed& current,
                                     const Vector2& along);
  void Hover(const Vector2& point);
  void DrawFocus(const Rect& rect, std::vector<UiDrawCommand>& out) const;
  void Remember(std::uint64_t scopeId);

  std::vector<Placed> placed_;
  std::vector<FocusScope*> scopes_;  // active scopes in hierarchy order; the last is in front
  std::vector<UiDrawCommand> lastDraw_;
  struct Press {
    int pointer;           // kPrimaryPointer or a touch id
    std::uint64_t object;  // the widget object it pressed
  };
  struct PointerSample;
  void RoutePointer(const PointerSample& pointer);
  std::vector<Press> presses_;  // the presses still held, one per pointer
  // Where each widget was drawn in the latest frame, topmost last: what a
  // finger pressing now aimed at. A panel still moving into place (an
  // entrance animation) is laid out elsewhere this frame, and a slow device
  // shows each frame long enough for a player to tap the old place.
  struct Drawn {
    std::uint64_t object;
    Rect rect, hit;
    bool raycastTarget;
  };
  std::vector<Drawn> drawn_;
  std::uint64_t focusedObject_ = 0;  // the widget object with the focus
  std::uint64_t frontScope_ = 0;     // the scope the focus was in last frame
  bool focusVisible_ = false;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> remembered_;  // scope object, its focused object
  int repeatKey_ = -1;  // the held arrow, as a Key, and when it next repeats
  int stickHeld_ = -1;  // the arrow the gamepad's stick was pushed to last frame
  double nextRepeat_ = 0.0;
  Vector2 lastPointer_{0.0f};  // where the pointer was last frame
  bool pointerSeen_ = false;
};

// A panel the keyboard and gamepad focus moves within: while it is the
// frontmost active one on its canvas (the last in hierarchy order), only its
// controls take the focus, so the game's own buttons behind a menu (or a HUD
// with no scope at all) are never reached by the arrows. The focus a panel
// had comes back when it is in front again.
class FocusScope : public Component {
 public:
  Widget* firstSelected = nullptr;  // focused when the panel first comes to front; else its first control
  Button* backButton = nullptr;     // Escape (gamepad B) presses it; none leaves Escape to the game
};

// Fades everything drawn on its object and under it: the drawn colours'
// alpha is multiplied by `alpha` (0 invisible, 1 as authored). Input is not
// changed: a faded-out button still takes presses while its object is active.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;  // 0..1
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
  // Drawn through the picture's brightness step, as the 3-D scene is (the
  // interface is not): for a calibration chart the player adjusts it by.
  bool followsBrightness = false;

  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
};

// A text; by default it lets pointer presses through.
class Text : public Widget {
 public:
  Text() { raycastTarget = false; }
  // Drawn translated into the current language (Localization::Translate).
  std::string text;
  float fontSize = 36.0f;  // reference pixels
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // Drawn over the text's whole rectangle behind it, so the text reads over
  // any picture; an alpha of 0 (the default) draws none.
  Color backgroundColor{0, 0, 0, 0};
  // Wrapped into lines of even length rather than as full as they go, so a
  // short text of two lines leaves no word alone on the second.
  bool balanceLines = false;
  // Reference pixels between the rectangle's left and right sides and the
  // words (the background still fills the whole rectangle), and as much
  // again on the right (a label whose backing spans its row, the row's
  // control on the right).
  float padding = 0.0f;
  float paddingRight = 0.0f;

  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
};

// A pressable rectangle with a caption; clicked by a press released on it.
class Button : public Widget {
 public:
  // The caption, drawn translated into the current language.
  std::string text;
  float fontSize = 36.0f;
  Color color{1, 1, 1, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  Color textColor{0, 0, 0, 1};
  std::shared_ptr<Texture> texture;  // optional: a picture filling the button, tinted by its colour
  SceneEvent onClick;                // data calls, then its C++ listeners (onClick.AddListener)
  // While pressed the button darkens by twice this much, so the player sees
  // that the click was taken (the pointer's hover shows as the focus).
  float highlight = 0.18f;

  // Runs onClick, then the listeners added to the button.
  void Click();
  // Called on every click, after onClick; the id removes it.
  ListenerId AddListener(std::function<void()> listener) { return listeners_.Add(std::move(listener)); }
  // Unregisters a listener of AddListener; an unknown id is ignored.
  void RemoveListener(ListenerId id) { listeners_.Remove(id); }
  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
  void PointerDown(const Rect& rect, const Vector2& point) override;
  void PointerUp(const Rect& rect, const Vector2& point, bool inside) override;
  bool MatchesScriptClick(std::string_view text) const override;
  void ScriptClick() override { Click(); }
  bool Focusable() const override { return true; }
  void Submit() override { Click(); }
  // Whether a press went down on this button and is not released yet.
  bool pressed() const { return pressed_; }

 private:
  ListenerList<> listeners_;
  bool pressed_ = false;
};

// An on/off switch, drawn as a check box; a click flips it.
//
// Off it is an empty frame in `color` around `backgroundColor` (the dark of
// the menus' buttons); on, the box is filled with `color` and carries a tick
// mark in `checkColor`.
class Toggle : public Widget {
 public:
  bool isOn = false;                                 // as authored; change it through SetIsOn to notify
  Color color{0.9f, 0.9f, 0.9f, 1};                  // the frame, and the box when on
  Color checkColor{0.08f, 0.08f, 0.08f, 1};          // the tick
  Color backgroundColor{0.15f, 0.15f, 0.15f, 0.9f};  // inside the frame when off

  // Sets the state; listeners hear a change only.
  void SetIsOn(bool on);
  // Called with the new state on every change; the id removes it.
  ListenerId AddListener(std::function<void(bool)> listener) { return listeners_.Add(std::move(listener)); }
  // Unregisters a listener of AddListener; an unknown id is ignored.
  void RemoveListener(ListenerId id) { listeners_.Remove(id); }
  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
  void PointerUp(const Rect& rect, const Vector2& point, bool inside) override;
  bool Focusable() const override { return true; }
  void Submit() override { SetIsOn(!isOn); }

 private:
  ListenerList<bool> listeners_;
};

// A value in [minValue, maxValue], set by pressing along its width.
//
// The filled part is drawn in `fillColor` by the slider itself, or, when
// `fillImage` is set (usually a child image covering the slider), by that
// image: the slider keeps its fillAmount at the value's fraction, and whoever
// colours the bar colours the image.
class Slider : public Widget {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;  // as authored; change it through SetValue to notify
  Color color{0.3f, 0.3f, 0.3f, 1};
  Color fillColor{1, 1, 1, 1};
  Image* fillImage = nullptr;  // draws the filled part instead of fillColor
  // Digits after the point of the value written right of the bar; below 0
  // (the default) the value is not written.
  int valueDecimals = -1;
  float valueFontSize = 32.0f;  // reference pixels
  Color valueColor{0.9f, 0.9f, 0.9f, 1};
  // The written value is the value times valueScale, then valueSuffix: a
  // volume of 0.8 reads "80%" with a scale of 100 and the suffix "%".
  float valueScale = 1.0f;
  std::string valueSuffix;
  // What one press of left or right moves the value by, to the next mark of
  // that grid from minValue; 0 (the default) is a twentieth of the range.
  float step = 0.0f;
  // A square handle at the value, this many times the bar's height on a
  // side, in `handleColor`; 0 (the default) draws none.
  float handleScale = 0.0f;
  Color handleColor{1, 1, 1, 1};

  // Clamps `v` into range; listeners hear the result when it differs from the
  // current value.
  void SetValue(float v);
  // Called with the new value on every change; the id removes it.
  ListenerId AddListener(std::function<void(float)> listener) { return listeners_.Add(std::move(listener)); }
  // Unregisters a listener of AddListener; an unknown id is ignored.
  void RemoveListener(ListenerId id) { listeners_.Remove(id); }
  // The value as a fraction of the range (0 for an empty range).
  float normalizedValue() const;
  void OnCreate() override;
  void Start() override { SyncFillImage(); }
  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
  // A press sets the value where it lands, and the value follows the
  // pointer while it is held (a drag on a touch screen).
  void PointerDown(const Rect& rect, const Vector2& point) override;
  void PointerDrag(const Rect& rect, const Vector2& point) override { PointerDown(rect, point); }
  bool Focusable() const override { return true; }
  bool Step(int direction) override;

 private:
  void SyncFillImage();
  void DrawHandle(const Rect& rect, std::vector<UiDrawCommand>& out) const;
  ListenerList<float> listeners_;
};

}  // namespace engine
