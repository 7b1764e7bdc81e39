/*
 * Turns the pointer events of the object's trigger into a flag that other components poll each
 * frame, as CameraControl does.
 */
#include "flashlight/HoldButton.hpp"

#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/Ui.hpp"

namespace game {

void HoldButton::Start() {
  auto* trigger = GetComponent<engine::EventTrigger>();
  // Must come before the listeners, which are added through this pointer.
  if (trigger == nullptr) trigger = &gameObject().AddComponent<engine::EventTrigger>();
  trigger->onPointerDown.AddListener([this] { OnPointerDown(); });
  trigger->onPointerUp.AddListener([this] { OnPointerUp(); });
}

ENGINE_REGISTER_COMPONENT(HoldButton) {
  type.Field("isHeld", &HoldButton::isHeld)
      .Method("OnPointerDown", &HoldButton::OnPointerDown)
      .Method("OnPointerUp", &HoldButton::OnPointerUp);
}

}  // namespace game
