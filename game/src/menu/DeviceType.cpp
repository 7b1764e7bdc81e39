// DeviceType: shows the on-screen touch controls and frees the cursor on a
// touch device; on a desktop hides the controls and locks the cursor to the
// window for mouse look. A scene played with the pointer (the menu) clears
// `lockCursor`: there the cursor stays free and visible on a desktop too.
//
// On a touch device the controls also hide while any of `hideUnder` (the
// pause panel, which holds the settings) is shown, so no stick or button
// lies under or beside a menu; they come back when it closes.
//
// DeviceRows: the rows of a settings page that fit one kind of device (the
// key list and the gamepad's look speed; the touch controls' size and
// opacity) show on that kind only.
#include <algorithm>
#include <vector>

#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "game/DeviceRows.hpp"
#include "game/TouchDevice.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

class DeviceType final : public engine::Component {
 public:
  std::vector<engine::GameObject*> MobileButtonUI;  // the touch controls
  engine::FirstPersonInput* inputPlayer = nullptr;
  bool lockCursor = true;  // on a desktop: lock and hide the cursor for mouse look
  std::vector<engine::GameObject*> hideUnder;

  void Start() override {
    const bool mobile = zorva::ZorvaSDK::Device()->IsMobile();
    mobile_ = mobile;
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

  void Update() override {
    if (!mobile_ || hideUnder.empty()) return;
    bool covered = false;
    for (const engine::GameObject* panel : hideUnder)
      covered = covered || (panel && panel->activeInHierarchy());
    for (engine::GameObject* control : MobileButtonUI)
      if (control && control->activeSelf() == covered) control->SetActive(!covered);
  }

 private:
  bool mobile_ = false;
};

ENGINE_REGISTER_COMPONENT(DeviceType) {
  type.Field("MobileButtonUI", &DeviceType::MobileButtonUI)
      .Field("inputPlayer", &DeviceType::inputPlayer)
      .Field("lockCursor", &DeviceType::lockCursor)
      .Field("hideUnder", &DeviceType::hideUnder);
}

void DeviceRows::OnCreate() {
  if (zorva::ZorvaSDK::IsInitialized()) Start();
}

void DeviceRows::Start() {
  const bool mobile = zorva::ZorvaSDK::Device()->IsMobile();
  for (engine::GameObject* row : desktopOnly)
    if (row) row->SetActive(!mobile);
  for (engine::GameObject* row : touchOnly)
    if (row) row->SetActive(mobile);
}

bool DeviceRows::Fits(const engine::GameObject& row) const {
  const auto& other = TouchDevice() ? desktopOnly : touchOnly;
  return std::find(other.begin(), other.end(), &row) == other.end();
}

bool TouchDevice() { return zorva::ZorvaSDK::IsInitialized() && zorva::ZorvaSDK::Device()->IsMobile(); }

ENGINE_REGISTER_COMPONENT(DeviceRows) {
  type.Field("desktopOnly", &DeviceRows::desktopOnly).Field("touchOnly", &DeviceRows::touchOnly);
}

}  // namespace game
