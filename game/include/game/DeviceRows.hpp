// DeviceRows: the rows of a settings page that fit one kind of device (the
// key list and the gamepad's look speed; the touch controls' size and
// opacity) show on that kind only.
#pragma once

#include <vector>

#include "engine/Component.hpp"

namespace engine {
class GameObject;
}

namespace game {

class DeviceRows final : public engine::Component {
 public:
  std::vector<engine::GameObject*> desktopOnly;
  std::vector<engine::GameObject*> touchOnly;

  // At creation too, so a page opened by a tap is drawn with its rows from
  // its first frame (its Start comes a frame later).
  void OnCreate() override;
  void Start() override;
  // Whether `row` shows on this kind of device.
  bool Fits(const engine::GameObject& row) const;
};

}  // namespace game
