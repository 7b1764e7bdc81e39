/*
 * Lays out, hit-tests and draws the widgets below a canvas. LateFrame walks the object tree into
 * placed_, routes script clicks, pointers, hover and keys against it, then lays the tree out again
 * and has the widgets append their draw commands to lastDraw_. drawn_ keeps the rectangles of that
 * drawing, and the next presses are judged by them, since they are what the player saw. presses_
 * ties a pointer to the id of the object it pressed until it is released. Widgets change their own
 * state in the pointer calls and then tell their listeners.
 */
#include "engine/Ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/EventSystem.hpp"
#include "engine/Input.hpp"
#include "engine/Localization.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace engine {

// The smaller ratio wins, so a layout made for the reference size fits both ways: a screen 2 times
// as wide and 1.5 times as high gives 1.5.
float UiScale() {
  return std::min(static_cast<float>(Screen::width()) / kUiReferenceWidth,
                  static_cast<float>(Screen::height()) / kUiReferenceHeight);
}

// The anchor is a fraction of the parent, the pivot a fraction of the widget that is put on that
// point. With a parent 800 wide at 0, anchor 0.5, position 10, size 100, pivot 0.5 and scale 2,
// the point is 420, the width 200 and the left edge 320. ownScale changes the size but not the
// position, so a widget grows about its pivot.
Rect Widget::Layout(const Rect& parent, float scale, float ownScale) const {
  const float w = size.x * scale * ownScale, h = size.y * scale * ownScale;
  const float ax = parent.x + anchor.x * parent.width + position.x * scale;
  const float ay = parent.y + anchor.y * parent.height + position.y * scale;
  return Rect{ax - pivot.x * w, ay - pivot.y * h, w, h};
}

// hitBefore widens the area to the left and top, hitAfter to the right and bottom; the drawn
// rectangle stays as it is.
Rect Widget::HitArea(const Rect& rect, float scale, float ownScale) const {
  const float s = scale * ownScale;
  return Rect{rect.x - hitBefore.x * s, rect.y - hitBefore.y * s, rect.width + (hitBefore.x + hitAfter.x) * s,
              rect.height + (hitBefore.y + hitAfter.y) * s};
}

void Widget::PointerDown(const Rect& /*rect*/, const Vector2& /*point*/) {}
void Widget::PointerUp(const Rect& /*rect*/, const Vector2& /*point*/, bool /*inside*/) {}

// ---- Canvas ----

void Canvas::Collect(GameObject& object, const Rect& parent, float scale, float alpha, float zoom,
                     FocusScope* scope) {
  // Parents go in before their children, so placed_ is in paint order and a later entry lies on
  // top. Input therefore searches it backwards.
  for (GameObject* child : object.ChildObjects()) {
    // Skips the whole branch, not just this object.
    if (!child->activeInHierarchy()) continue;
    FocusScope* childScope = scope;
    if (auto* own = child->GetComponent<FocusScope>(); own && own->enabled()) {
      // The nearest scope above a widget owns it. scopes_ fills in the same order as placed_, so
      // its last entry is the panel in front.
      childScope = own;
      scopes_.push_back(own);
    }
    float childAlpha = alpha;
    // Groups multiply: 0.5 inside 0.5 shows at 0.25.
    if (auto* group = child->GetComponent<CanvasGroup>(); group && group->enabled())
      childAlpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    // Only the x scale counts, for both directions, and a negative one becomes 0.
    const float ownScale = std::max(child->transform().localScale().x, 0.0f);
    // An object without an enabled widget hands its parent's rectangle on to its children.
    Rect rect = parent;
    if (auto* widget = child->GetComponent<Widget>(); widget && widget->enabled()) {
      rect = widget->Layout(parent, scale, ownScale);
      placed_.push_back(
          {widget, rect, widget->HitArea(rect, scale, ownScale), childAlpha, zoom * ownScale, childScope});
    }
    // Children get this object's own scale for their positions as well as their sizes, so the
    // branch scales as one piece.
    Collect(*child, rect, scale * ownScale, childAlpha, zoom * ownScale, childScope);
  }
}

// The pointer leads into placed_, so it holds only until the next layout clears that list; null
// means the widget was not laid out.
const Rect* Canvas::RectOf(const Widget& widget) const {
  for (const auto& p : placed_)
    if (p.widget == &widget) return &p.rect;
  return nullptr;
}

const Rect* Canvas::HitAreaOf(const Widget& widget) const {
  for (const auto& p : placed_)
    if (p.widget == &widget) return &p.hit;
  return nullptr;
}

void Canvas::LateFrame() {
  placed_.clear();
  scopes_.clear();
  // An inactive canvas forgets what it drew too, so it no longer covers the canvases below it.
  if (!isActiveAndEnabled()) {
    lastDraw_.clear();
    drawn_.clear();
    return;
  }
  const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // A scope on the canvas itself holds every control of a one-screen scene.
  FocusScope* root = GetComponent<FocusScope>();
  if (root && !root->enabled()) root = nullptr;
  // Collect looks only at children, so the canvas's own scope is added here, and first, so that a
  // panel's scope comes after it and counts as in front.
  if (root) scopes_.push_back(root);
  // This first layout serves the input alone.
  Collect(gameObject(), screen, UiScale(), 1.0f, 1.0f, root);
  RouteInput();
  // Draw after input, so this frame's changes show at once. Listeners may
  // have changed the tree: lay it out again.
  placed_.clear();
  // Without this every scope would be listed twice after the second layout.
  scopes_.clear();
  if (root) scopes_.push_back(root);
  Collect(gameObject(), screen, UiScale(), 1.0f, 1.0f, root);
  lastDraw_.clear();
  drawn_.clear();
  for (const auto& p : placed_) {
    // Kept by object id rather than by pointer, as the widget may be gone when the next press is
    // checked.
    drawn_.push_back({p.widget->gameObject().id(), p.rect, p.hit, p.widget->raycastTarget});
    // Marks where this widget's commands begin, so the fading below touches them and its focus
    // frame but no earlier widget.
    const std::size_t first = lastDraw_.size();
    p.widget->Draw(p.rect, lastDraw_);
    if (focusVisible_ && p.widget->gameObject().id() == focusedObject_) DrawFocus(p.rect, lastDraw_);
    if (p.alpha == 1.0f && p.zoom == 1.0f) continue;
    for (std::size_t i = first; i < lastDraw_.size(); ++i) {
      lastDraw_[i].color.a *= p.alpha;
      // Rectangles already carry the zoom from the layout; font sizes do not, as the widgets work
      // them out from UiScale alone.
      lastDraw_[i].fontSize *= p.zoom;
    }
  }
}

namespace {

// Without an active EventSystem in the world, no canvas routes input.
bool InputAllowed(const World& world) {
  auto* events = world.FindObjectOfType<EventSystem>();
  return events && events->isActiveAndEnabled();
}

// Both callers run this after the widget's own handler, so a trigger's listeners find the widget
// already updated.
void Trigger(const Widget& widget, bool down) {
  if (auto* trigger = widget.GetComponent<EventTrigger>(); trigger && trigger->isActiveAndEnabled())
    (down ? trigger->onPointerDown : trigger->onPointerUp).Invoke();
}

}  // namespace

// One form for the mouse and for fingers, so RoutePointer treats them alike.
struct Canvas::PointerSample {
  int pointer;
  Vector2 point;
  bool down, held, up;  // this frame
};

// Handles one pointer for one frame: a new press looks for the topmost widget, and drags and the
// release then go to that widget wherever the pointer has moved.
void Canvas::RoutePointer(const PointerSample& pointer) {
  Engine& engine = Engine::Get();
  World& world = gameObject().world();
  const Vector2 point = pointer.point;
  auto press = std::find_if(presses_.begin(), presses_.end(),
                            [&](const Press& p) { return p.pointer == pointer.pointer; });
  // The immediate-mode overlay (drawn over every canvas) takes the pointer's
  // press first; other fingers never reach it.
  const bool primary = pointer.pointer == kPrimaryPointer;
  if (pointer.down && !(primary && engine.gui().pointerClickTaken)) {
    // A pointer has at most one press, so an entry left from before makes way for the new one.
    if (press != presses_.end()) {
      presses_.erase(press);
      press = presses_.end();
    }
    // Topmost: a higher sort order among canvases, else the last drawn here,
    // each as drawn in the frame on screen when the finger came down.
    bool covered = false;
    for (Canvas* other : world.FindObjectsOfType<Canvas>())
      if (other != this && other->enabled() && other->sortOrder > sortOrder)
        for (const Drawn& d : other->drawn_)
          if (d.raycastTarget && d.hit.Contains(point)) covered = true;
    // Backwards, because the last drawn lies on top.
    for (auto it = drawn_.rbegin(); !covered && it != drawn_.rend(); ++it) {
      if (!it->raycastTarget || !it->hit.Contains(point)) continue;
      // Taken even when the widget turns out not to be interactable: a disabled button still
      // shields what is behind it.
      if (primary) engine.gui().pointerClickTaken = true;
      // The widget still there (one hidden since it was drawn takes nothing).
      auto live = std::find_if(placed_.begin(), placed_.end(),
                               [&](const Placed& p) { return p.widget->gameObject().id() == it->object; });
      if (live != placed_.end() && live->widget->interactable) {
        Widget& widget = *live->widget;
        presses_.push_back({pointer.pointer, it->object});
        // push_back may move the list's storage, so the iterator is taken anew.
        press = presses_.end() - 1;
        if (widget.Focusable()) focusedObject_ = press->object;
        // Set before PointerDown, so the handler can already look up its pointer.
        widget.pressedBy = pointer.pointer;
        widget.PointerDown(it->rect, point);
        Trigger(widget, true);
      }
      // Only the topmost hit is tried; a press never falls through to the one below.
      break;
    }
  }
  // This pointer pressed nothing here, so its moves and its release do not concern this canvas.
  if (press == presses_.end()) return;
  // A copy, because the entry is erased below before the id is last used.
  const std::uint64_t pressed = press->object;
  // A drag and a release are judged where the widget was drawn too, as the
  // finger sees it.
  auto seen = [&](const Placed& p) -> const Drawn {
    for (const Drawn& d : drawn_)
      if (d.object == pressed) return d;
    // A widget missing from the last drawing is judged by its present layout.
    return Drawn{pressed, p.rect, p.hit, true};
  };
  // In the frame of the press PointerDown has already had this point.
  if (pointer.held && !pointer.down) {
    for (const auto& p : placed_)
      if (p.widget->gameObject().id() == pressed) {
        if (p.widget->interactable) p.widget->PointerDrag(seen(p).rect, point);
        break;
      }
  }
  if (pointer.up) {
    // The entry goes first, so the press ends even if the widget has since disappeared.
    presses_.erase(press);
    for (const auto& p : placed_) {
      if (p.widget->gameObject().id() != pressed) continue;
      if (p.widget->interactable) {
        const Drawn drawn = seen(p);
        // A release outside is passed on too; the flag lets the widget decide whether it counts.
        p.widget->PointerUp(drawn.rect, point, drawn.hit.Contains(point));
        Trigger(*p.widget, false);
      }
      break;
    }
  } else if (!pointer.held) {
    presses_.erase(press);  // the pointer went without a release (a lost touch)
  }
}

// The order matters: script clicks, then pointers, then hover, and the keys last, so that they act
// on the focus the pointer has just set.
void Canvas::RouteInput() {
  World& world = gameObject().world();
  if (!InputAllowed(world)) {
    // Forgotten presses get no release later, when input is allowed again.
    presses_.clear();
    return;
  }
  Engine& engine = Engine::Get();
  InputState& input = engine.input();

  // Script clicks by text: each waiting click presses the first match.
  for (const std::string& text :
       std::vector<std::string>(input.pendingGuiClicks().begin(), input.pendingGuiClicks().end())) {
    for (const auto& p : placed_) {
      if (!p.widget->interactable || !p.widget->MatchesScriptClick(text)) continue;
      // The outer loop walks a copy of the waiting clicks, so taking one here cannot upset it.
      if (input.TakeGuiClick(text)) p.widget->ScriptClick();
      // Only the first match is tried for each text.
      break;
    }
  }

  bool touched = input.pointerDownThisFrame();
  for (const Touch& touch : input.touches()) touched = touched || touch.down;
  if (touched) focusVisible_ = false;  // the player took the mouse (or a finger)
  // The pointer first (the mouse, or the primary touch), then each other finger.
  RoutePointer({kPrimaryPointer, input.pointerPosition(), input.pointerDownThisFrame(), input.pointerHeld(),
                input.pointerUpThisFrame()});
  // The primary touch has already gone through as kPrimaryPointer; a second pass would press
  // twice.
  for (const Touch& touch : input.touches())
    if (touch.id != input.primaryTouch())
      RoutePointer({touch.id, touch.position, touch.down, !touch.up, touch.up});
  Hover(input.pointerPosition());
  Navigate();
}

// Gives the focus to the control under a moving mouse, so that pointer and keys share a single
// mark.
void Canvas::Hover(const Vector2& point) {
  // Only a pointer that moves, with no button held (a finger dragging is no
  // hover), over a visible cursor.
  // (Where it rests as the canvas first draws is no move.)
  const bool moved = pointerSeen_ && (point.x != lastPointer_.x || point.y != lastPointer_.y);
  // Stored before the early return, so movement during a drag is not taken for a hover once the
  // button is up.
  lastPointer_ = point;
  pointerSeen_ = true;
  InputState& input = Engine::Get().input();
  if (!moved || input.pointerHeld() || input.pointerDownThisFrame() || input.pointerUpThisFrame() ||
      !Cursor::visible() || input.pointerIsTouch())
    return;
  World& world = gameObject().world();
  // A widget of a higher canvas hides everything here, and the focus stays where it was.
  for (Canvas* other : world.FindObjectsOfType<Canvas>())
    if (other != this && other->enabled() && other->sortOrder > sortOrder)
      for (const auto& p : other->placed_)
        if (p.widget->raycastTarget && p.hit.Contains(point)) return;
  // The controls the keys reach now: the front panel's, or, with no panel,
  // every one.
  FocusScope* front = scopes_.empty() ? nullptr : scopes_.back();
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
    if (!it->widget->raycastTarget || !it->hit.Contains(point)) continue;
    // With no panel front is null, which matches just the widgets that have no scope.
    if (it->scope == front && it->widget->interactable && it->widget->Focusable()) {
      focusedObject_ = it->widget->gameObject().id();
      focusVisible_ = true;
      return;
    }
    break;  // the topmost widget under the pointer is no control
  }
  // Where the keys move no focus, it leaves with the pointer.
  if (front == nullptr) focusVisible_ = false;
}

// ---- Widgets ----

void Image::Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const {
  UiDrawCommand c;
  c.rect = rect;
  c.color = color;
  if (followsBrightness)
    c.color = Color(QualitySettings::ApplyBrightness(color.r), QualitySettings::ApplyBrightness(color.g),
                    QualitySettings::ApplyBrightness(color.b), color.a);
  // A fill beyond 0 to 1 is cut to that range in the command; the field keeps its value.
  c.fill = std::clamp(fillAmount, 0.0f, 1.0f);
  c.texture = texture;
  c.widget = this;
  out.push_back(std::move(c));
}

void Text::Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const {
  // The background covers the full rectangle and goes in first; the padding narrows only the text.
  if (backgroundColor.a > 0.0f) {
    UiDrawCommand back;
    back.rect = rect;
    back.color = backgroundColor;
    back.widget = this;
    out.push_back(back);
  }
  UiDrawCommand c;
  c.kind = UiDrawCommand::Kind::Text;
  c.rect = rect;
  if (padding > 0.0f || paddingRight > 0.0f) {
    // The inset stops at half the width and the extra at what is left, so the width cannot turn
    // negative. At scale 1, a width of 100 with padding 10 and paddingRight 30 leaves 100 - 20 -
    // 30 = 50.
    const float inset = std::min(std::max(padding, 0.0f) * UiScale(), rect.width / 2);
    const float extra = std::clamp(paddingRight * UiScale(), 0.0f, rect.width - 2 * inset);
    c.rect = Rect{rect.x + inset, rect.y, rect.width - 2 * inset - extra, rect.height};
  }
  c.color = color;
  // Translated at each draw, so a change of language shows without touching the widget.
  c.text = Localization::Current().Translate(text);
  c.fontSize = fontSize * UiScale() * Localization::Current().textScale();
  c.alignment = alignment;
  c.balanced = balanceLines;
  c.widget = this;
  out.push_back(std::move(c));
}

void Button::Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const {
  UiDrawCommand box;
  box.rect = rect;
  box.color = interactable ? color : disabledColor;
  box.texture = texture;
  box.widget = this;
  // The button the pointer is on is marked by the canvas's focus frame
  // (the hover takes the focus); a press darkens it.
  if (interactable && pressed_ && Input::HeldPointer(pressedBy))
    box.color = Color(Vector3(box.color) * (1.0f - 2.0f * highlight), box.color.a);
  out.push_back(box);
  UiDrawCommand label;
  label.kind = UiDrawCommand::Kind::Text;
  label.rect = rect;
  label.color = textColor;
  label.text = Localization::Current().Translate(text);
  label.fontSize = fontSize * UiScale() * Localization::Current().textScale();
  label.widget = this;
  out.push_back(std::move(label));
}

// Pointer releases and the Escape key's back button both end here; onClick runs before the
// listeners added in code.
void Button::Click() {
  onClick.Invoke();
  listeners_.Notify();
}

void Button::PointerDown(const Rect& /*rect*/, const Vector2& /*point*/) { pressed_ = true; }

void Button::PointerUp(const Rect& /*rect*/, const Vector2& /*point*/, bool inside) {
  // Cleared before Click, so listeners find the button released. Letting go outside cancels the
  // press.
  pressed_ = false;
  if (inside) Click();
}

// An empty text matches nothing, or it would press any button without a caption.
bool Button::MatchesScriptClick(std::string_view t) const {
  // A script names a button by its caption as written or as shown, so the
  // same script plays in every language.
  return !t.empty() &&
         (t == text || t == gameObject().name() || t == Localization::Current().Translate(text));
}

void Toggle::SetIsOn(bool on) {
  // Setting the same state is silent, so a listener may set it again without starting a loop.
  if (on == isOn) return;
  isOn = on;
  listeners_.Notify(isOn);
}

void Toggle::Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const {
  const auto fill = [&](const Rect& r, const Color& c) {
    UiDrawCommand box;
    box.rect = r;
    box.color = c;
    box.widget = this;
    out.push_back(box);
  };
  const float side = std::min(rect.width, rect.height);
  if (side <= 0.0f) return;
  if (!isOn) {
    // An empty frame: the dark inside, then the four edges over it.
    const float edge = std::max(1.0f, std::round(side * 0.1f));
    fill(rect, backgroundColor);
    fill(Rect{rect.x, rect.y, rect.width, edge}, color);
    fill(Rect{rect.x, rect.y + rect.height - edge, rect.width, edge}, color);
    // The side edges fit between the top and bottom ones, so a translucent colour is not laid
    // twice in the corners.
    fill(Rect{rect.x, rect.y + edge, edge, rect.height - 2 * edge}, color);
    fill(Rect{rect.x + rect.width - edge, rect.y + edge, edge, rect.height - 2 * edge}, color);
    return;
  }
  fill(rect, color);
  // The tick: a short stroke down to the right, then a long one up to the
  // right, each laid as overlapping squares (rectangles are all the painter
  // draws), in the middle square of the box.
  const float x0 = rect.x + (rect.width - side) / 2, y0 = rect.y + (rect.height - side) / 2;
  const float stroke = std::max(2.0f, side * 0.13f);
  // Fractions of the box's side, with y growing downwards.
  const Vector2 points[] = {{0.22f, 0.52f}, {0.42f, 0.72f}, {0.80f, 0.30f}};
  for (int s = 0; s < 2; ++s) {
    const Vector2 a = points[s] * side, b = points[s + 1] * side;
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    // The squares lie at most 0.35 of a stroke apart. For a side of 100 the stroke is 13 and the
    // first line about 28.3 long, which gives 7 steps and 8 squares.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (stroke * 0.35f))));
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      const float cx = x0 + a.x + (b.x - a.x) * t, cy = y0 + a.y + (b.y - a.y) * t;
      fill(Rect{cx - stroke / 2, cy - stroke / 2, stroke, stroke}, checkColor);
    }
  }
}

void Toggle::PointerUp(const Rect& /*rect*/, const Vector2& /*point*/, bool inside) {
  if (inside) SetIsOn(!isOn);
}

// Brings a stored value into range without telling listeners. The inner maximum keeps the bounds
// in order when maxValue is below minValue, and the value then becomes minValue.
void Slider::OnCreate() { value = std::clamp(value, minValue, std::max(minValue, maxValue)); }

void Slider::SetValue(float v) {
  const float clamped = std::clamp(v, minValue, std::max(minValue, maxValue));
  if (clamped == value) return;
  value = clamped;
  // Before Notify, so listeners find the image in step with the value.
  SyncFillImage();
  listeners_.Notify(value);
}

void Slider::SyncFillImage() {
  if (fillImage) fillImage->fillAmount = normalizedValue();
}

// An empty range gives 0 instead of dividing by zero; 4 between 2 and 10 gives 0.25.
float Slider::normalizedValue() const {
  return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const {
  UiDrawCommand back;
  back.rect = rect;
  back.color = color;
  back.widget = this;
  out.push_back(back);
  if (fillImage) {  // the image draws the fill
    DrawHandle(rect, out);
    return;
  }
  // Reuses the background's command, so the fill has the same rectangle and is cut by its fill
  // fraction.
  back.color = fillColor;
  back.fill = normalizedValue();
  out.push_back(back);
  DrawHandle(rect, out);
  // Negative valueDecimals turns the number off.
  if (valueDecimals < 0) return;
  UiDrawCommand label;
  label.kind = UiDrawCommand::Kind::Text;
  // Clear of the handle's half that stands out past the bar's end.
  const float gap = std::max(20.0f * UiScale(), rect.height * handleScale / 2 + 8.0f * UiScale());
  // Three bar heights tall and starting one above the bar, so the text is centred on it.
  label.rect = Rect{rect.x + rect.width + gap, rect.y - rect.height, 6.0f * valueFontSize * UiScale(),
                    3.0f * rect.height};
  label.color = valueColor;
  char digits[32];
  // At most 6 decimals, and snprintf cuts the number to the buffer; the suffix is added afterwards
  // and may be of any length.
  std::snprintf(digits, sizeof digits, "%.*f", std::min(valueDecimals, 6),
                static_cast<double>(value) * static_cast<double>(valueScale));
  label.text = std::string(digits) + valueSuffix;
  label.fontSize = valueFontSize * UiScale();
  label.alignment = TextAnchor::MiddleLeft;
  label.widget = this;
  out.push_back(std::move(label));
}

void Slider::DrawHandle(const Rect& rect, std::vector<UiDrawCommand>& out) const {
  if (handleScale <= 0.0f) return;
  const float side = rect.height * handleScale;
  UiDrawCommand handle;
  // Centred on the value, so half the handle stands out at either end. A bar 10 high with
  // handleScale 2 gets a side of 20, starting 5 above the bar.
  handle.rect =
      Rect{rect.x + rect.width * normalizedValue() - side / 2, rect.y + (rect.height - side) / 2, side, side};
  handle.color = handleColor;
  handle.widget = this;
  out.push_back(handle);
}

// Returns true even when nothing changes: Navigate then treats the arrow as used and does not move
// the focus sideways off the slider.
bool Slider::Step(int direction) {
  const float range = std::max(maxValue - minValue, 0.0f);
  // Without a step of its own the slider moves by a twentieth of the range.
  const float by = step > 0.0f ? step : range / 20.0f;
  if (by <= 0.0f) return true;
  // To the next mark of the step's grid, counted from the minimum, so
  // repeated steps land on round values (1.15, not 1.1499999) and a value
  // the pointer left between marks moves on to one.
  const float marks = std::round((value - minValue) / by + static_cast<float>(direction));
  // SetValue clamps, so a last step that would overshoot stops at the end.
  SetValue(minValue + marks * by);
  return true;
}

// The value jumps to the pressed spot: on a bar 200 wide starting at 100, a press at 150 gives a
// quarter of the range.
void Slider::PointerDown(const Rect& rect, const Vector2& point) {
  if (rect.width <= 0) return;
  const float t = std::clamp((point.x - rect.x) / rect.width, 0.0f, 1.0f);
  SetValue(minValue + t * (maxValue - minValue));
}

// ---- Registration ----

ENGINE_REGISTER_COMPONENT(Canvas) {
  type.Field("sortOrder", &Canvas::sortOrder).Field("modal", &Canvas::modal);
}

ENGINE_REGISTER_COMPONENT(CanvasGroup) { type.Field("alpha", &CanvasGroup::alpha); }

ENGINE_REGISTER_COMPONENT(EventTrigger) {
  type.Field("onPointerDown", &EventTrigger::onPointerDown).Field("onPointerUp", &EventTrigger::onPointerUp);
}

// The widget types below take these fields over through Inherits, so they list only their own.
ENGINE_REGISTER_COMPONENT(Widget) {
  type.Field("anchor", &Widget::anchor)
      .Field("pivot", &Widget::pivot)
      .Field("position", &Widget::position)
      .Field("size", &Widget::size)
      .Field("interactable", &Widget::interactable)
      .Field("raycastTarget", &Widget::raycastTarget)
      .Field("hitBefore", &Widget::hitBefore)
      .Field("hitAfter", &Widget::hitAfter);
}

ENGINE_REGISTER_COMPONENT(Image) {
  type.Inherits<Widget>()
      .Field("color", &Image::color)
      .Field("fillAmount", &Image::fillAmount)
      .Field("texture", &Image::texture)
      .Field("followsBrightness", &Image::followsBrightness);
}

ENGINE_REGISTER_COMPONENT(Text) {
  type.Inherits<Widget>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("backgroundColor", &Text::backgroundColor)
      .Field("balanceLines", &Text::balanceLines)
      .Field("padding", &Text::padding)
      .Field("paddingRight", &Text::paddingRight);
}

ENGINE_REGISTER_COMPONENT(Button) {
  type.Inherits<Widget>()
      .Field("text", &Button::text)
      .Field("fontSize", &Button::fontSize)
      .Field("color", &Button::color)
      .Field("disabledColor", &Button::disabledColor)
      .Field("textColor", &Button::textColor)
      .Field("highlight", &Button::highlight)
      .Field("texture", &Button::texture)
      .Field("onClick", &Button::onClick)
      .Method("Click", &Button::Click);
}

// isOn is registered as a plain member, so a write through it tells no listener; SetIsOn does.
ENGINE_REGISTER_COMPONENT(Toggle) {
  type.Inherits<Widget>()
      .Field("isOn", &Toggle::isOn)
      .Field("color", &Toggle::color)
      .Field("checkColor", &Toggle::checkColor)
      .Field("backgroundColor", &Toggle::backgroundColor)
      .Method("SetIsOn", &Toggle::SetIsOn);
}

// value is a plain member too: writing it directly skips the clamp, the fill image and the
// listeners, which SetValue takes care of.
ENGINE_REGISTER_COMPONENT(Slider) {
  type.Inherits<Widget>()
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value)
      .Field("color", &Slider::color)
      .Field("fillColor", &Slider::fillColor)
      .Field("fillImage", &Slider::fillImage)
      .Field("valueDecimals", &Slider::valueDecimals)
      .Field("valueFontSize", &Slider::valueFontSize)
      .Field("valueColor", &Slider::valueColor)
      .Field("valueScale", &Slider::valueScale)
      .Field("valueSuffix", &Slider::valueSuffix)
      .Field("step", &Slider::step)
      .Field("handleScale", &Slider::handleScale)
      .Field("handleColor", &Slider::handleColor)
      .Method("SetValue", &Slider::SetValue);
}

}  // namespace engine
