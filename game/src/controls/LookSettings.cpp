// LookSettings: on the player. Gives the first-person input the player's
// invert-look and gamepad look-speed settings when it starts, and again at
// once whenever either changes (from the pause panel, mid-match).
#include "engine/Component.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/Reflection.hpp"
#include "game/ComfortSettings.hpp"

namespace game {

class LookSettings final : public engine::Component {
 public:
  engine::FirstPersonInput* input = nullptr;  // null: the one on this object

  void Start() override {
    if (!input) input = GetComponent<engine::FirstPersonInput>();
    Apply(Comfort::InvertLook, ComfortSettings::Get(Comfort::InvertLook));
    Apply(Comfort::GamepadLookSpeed, ComfortSettings::Get(Comfort::GamepadLookSpeed));
    listener_ = ComfortSettings::AddListener([this](Comfort setting, float value) { Apply(setting, value); });
  }

  void OnDestroy() override { ComfortSettings::RemoveListener(listener_); }

 private:
  void Apply(Comfort setting, float value) {
    if (!input) return;
    if (setting == Comfort::InvertLook) input->SetInvertLook(value >= 0.5f);
    if (setting == Comfort::GamepadLookSpeed) input->SetGamepadLookSpeed(value);
  }

  engine::ListenerId listener_ = 0;
};

ENGINE_REGISTER_COMPONENT(LookSettings) { type.Field("input", &LookSettings::input); }

}  // namespace game
