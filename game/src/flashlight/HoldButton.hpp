// HoldButton: whether the pointer is held down on the button it sits on.
//
// It learns presses from the EventTrigger on its own object: when it starts it
// hooks the trigger's onPointerDown and onPointerUp (adding a trigger if the
// object has none), so scene data only has to put HoldButton on the button.
// The canvas sends the release to the widget that took the press, wherever the
// pointer is let go.
#pragma once

#include "engine/Component.hpp"

namespace game {

class HoldButton final : public engine::Component {
 public:
  bool isHeld = false;

  bool IsHeld() const { return isHeld; }
  void Start() override;
  void OnPointerDown() { isHeld = true; }
  void OnPointerUp() { isHeld = false; }
};

}  // namespace game
