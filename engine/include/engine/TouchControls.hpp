// On-screen touch controls for the first-person controller: a joystick to
// walk with and a pad to drag the view with. Both are widgets on a Canvas.
//
// A pointer press on a control starts a drag, which lasts while the pointer
// is held. The canvas routes presses in its LateFrame, after all Updates, so
// in the frame of the press the control still reads zero; from the next
// frame on, value() and delta() follow the pointer as it is in the current
// frame. Read them in Update: the look pad takes its "since the last frame"
// reference in its own LateFrame. Each control follows the pointer or the
// finger that pressed it (Widget::pressedBy), so one thumb walks while the
// other looks.
#pragma once

#include <memory>

#include "engine/Ui.hpp"

namespace engine {

// A stick: the drag's offset from the centre, as a fraction of the radius.
class TouchJoystick final : public Widget {
 public:
  Color color{1, 1, 1, 0.25f};           // the base
  Color knobColor{1, 1, 1, 0.6f};        // the knob, drawn at the stick's position
  float knobSize = 0.4f;                 // the knob's side, as a fraction of the base's smaller side
  std::shared_ptr<Texture> texture;      // optional: a round base
  std::shared_ptr<Texture> knobTexture;  // optional: a round knob

  // (pointer - centre) / half the smaller side, y up (forward), length at
  // most 1; zero when not dragged.
  Vector2 value() const;
  bool dragging() const;

  void LateFrame() override;
  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
  void PointerDown(const Rect& rect, const Vector2& point) override;
  void PointerUp(const Rect& rect, const Vector2& point, bool inside) override;

 private:
  bool dragging_ = false;
  Rect rect_;  // where the stick was laid out in the latest frame of the drag
};

// A drag area: the pointer's motion per frame while it is dragged.
class TouchLookPad final : public Widget {
 public:
  Color color{1, 1, 1, 0};  // invisible by default
  std::shared_ptr<Texture> texture;

  // The pointer's motion since the last frame, screen pixels, x right and
  // y up; zero when not dragged.
  Vector2 delta() const;
  bool dragging() const;

  void LateFrame() override;
  void Draw(const Rect& rect, std::vector<UiDrawCommand>& out) const override;
  void PointerDown(const Rect& rect, const Vector2& point) override;
  void PointerUp(const Rect& rect, const Vector2& point, bool inside) override;

 private:
  bool dragging_ = false;
  Vector2 last_{0.0f};  // the pointer at the end of the previous frame
};

}  // namespace engine
