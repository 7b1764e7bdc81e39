// DeviceType: shows the on-screen touch controls and frees the cursor on a
// touch device; on a desktop hides the controls and locks the cursor to the
// window for mouse look. A scene played with the pointer (the menu) clears
// `lockCursor`: there the cursor stays free and visible on a desktop too.
#include <vector>

#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

class DeviceType final : public engine::Component {
 public:
  std::vector<engine::GameObject*> MobileButtonUI;  // the touch controls
  engine::FirstPersonInput* inputPlayer = nullptr;
  bool lockCursor = true;  // on a desktop: lock and hide the cursor for mouse look

  void Start() override {
    const bool mobile = zorva::ZorvaSDK::Device()->IsMobile();
    for (engine::GameObject* control : MobileButtonUI)
      if (control) control->SetActive(mobile);
    if (mobile) {
      if (inputPlayer) inputPlayer->SetTouchInput(true);
      engine::Cursor::SetVisible(true);
      engine::Cursor::SetLockState(engine::CursorLockMode::None);
    } else {
      // The input component is left as authored.
      engine::Cursor::SetVisible(!lockCursor);
      engine::Cursor::SetLockState(lockCursor ? engine::CursorLockMode::Locked
                                              : engine::CursorLockMode::None);
    }
  }
};

ENGINE_REGISTER_COMPONENT(DeviceType) {
  type.Field("MobileButtonUI", &DeviceType::MobileButtonUI)
      .Field("inputPlayer", &DeviceType::inputPlayer)
      .Field("lockCursor", &DeviceType::lockCursor);
}

}  // namespace game
