// Both controls keep only whether they are dragged; the pointer itself is
// read live from Input, so a release shows at once, in the frame of the
// release, even before the canvas tells the control about it.
#include "engine/TouchControls.hpp"

#include <algorithm>
#include <optional>

#include "engine/Input.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"

namespace engine {
namespace {

// The rectangle `widget` was laid out in by the canvas above it in the
// latest frame, or null when it was not drawn.
const Rect* PlacedRect(const Widget& widget) {
  for (Transform* t = widget.transform().parent(); t != nullptr; t = t->parent())
    if (auto* canvas = t->GetComponent<Canvas>()) return canvas->RectOf(widget);
  return nullptr;
}

Vector2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

void DrawRect(const Widget& widget, const Rect& rect, const Color& color,
              const std::shared_ptr<Texture>& texture, std::vector<UiDrawCommand>& out) {
  UiDrawCommand c;
  c.rect = rect;
  c.color = color;
  c.texture = texture;
  c.widget = &widget;
  out.push_back(std::move(c));
}

}  // namespace

// ---- TouchJoystick ----

bool TouchJoystick::dragging() const {
  return dragging_ && Input::HeldPointer(pressedBy) && isActiveAndEnabled();
}

Vector2 TouchJoystick::value() const {
  const std::optional<Vector2> at =
      dragging_ && isActiveAndEnabled() ? Input::HeldPointer(pressedBy) : std::nullopt;
  if (!at) return Vector2(0.0f);
  const float radius = std::min(rect_.width, rect_.height) * 0.5f;
  if (radius <= 0.0f) return Vector2(0.0f);
  Vector2 v = (*at - Centre(rect_)) / radius;
  v.y = -v.y;  // screen y grows downwards; the stick's y is forward
  const float length = glm::length(v);
  return length > 1.0f ? v / length : v;
}

void TouchJoystick::LateFrame() {
  if (!dragging_) return;
  // A release the canvas did not pass on (its event system went away, say)
  // still ends the drag.
  if (!Input::HeldPointer(pressedBy)) {
    dragging_ = false;
    return;
  }
  if (const Rect* placed = PlacedRect(*this)) rect_ = *placed;
}

void TouchJoystick::Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const {
  DrawRect(*this, rect, color, texture, out);
  const float radius = std::min(rect.width, rect.height) * 0.5f;
  const float side = radius * 2.0f * std::clamp(knobSize, 0.0f, 1.0f);
  const Vector2 v = value();
  const Vector2 at = Centre(rect) + Vector2(v.x, -v.y) * radius;
  DrawRect(*this, Rect{at.x - side * 0.5f, at.y - side * 0.5f, side, side}, knobColor, knobTexture, out);
}

void TouchJoystick::PointerDown(const Rect& rect, const Vector2& /*point*/) {
  dragging_ = true;
  rect_ = rect;
}

void TouchJoystick::PointerUp(const Rect& /*rect*/, const Vector2& /*point*/, bool /*inside*/) {
  dragging_ = false;
}

// ---- TouchLookPad ----

bool TouchLookPad::dragging() const {
  return dragging_ && Input::HeldPointer(pressedBy) && isActiveAndEnabled();
}

Vector2 TouchLookPad::delta() const {
  const std::optional<Vector2> at =
      dragging_ && isActiveAndEnabled() ? Input::HeldPointer(pressedBy) : std::nullopt;
  if (!at) return Vector2(0.0f);
  const Vector2 d = *at - last_;
  return {d.x, -d.y};
}

void TouchLookPad::LateFrame() {
  if (!dragging_) return;
  const std::optional<Vector2> at = Input::HeldPointer(pressedBy);
  if (!at) {
    dragging_ = false;
    return;
  }
  last_ = *at;
}

void TouchLookPad::Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const {
  DrawRect(*this, rect, color, texture, out);
}

void TouchLookPad::PointerDown(const Rect& /*rect*/, const Vector2& point) {
  dragging_ = true;
  last_ = point;
}

void TouchLookPad::PointerUp(const Rect& /*rect*/, const Vector2& /*point*/, bool /*inside*/) {
  dragging_ = false;
}

ENGINE_REGISTER_COMPONENT(TouchJoystick) {
  type.Inherits<Widget>()
      .Field("color", &TouchJoystick::color)
      .Field("knobColor", &TouchJoystick::knobColor)
      .Field("knobSize", &TouchJoystick::knobSize)
      .Field("texture", &TouchJoystick::texture)
      .Field("knobTexture", &TouchJoystick::knobTexture);
}

ENGINE_REGISTER_COMPONENT(TouchLookPad) {
  type.Inherits<Widget>().Field("color", &TouchLookPad::color).Field("texture", &TouchLookPad::texture);
}

}  // namespace engine
