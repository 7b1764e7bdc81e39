// PictureBrightness: hands the player's "Brightness" setting to the renderer's
// last gamma step, when its scene starts and at once on every change (the
// Settings slider moves the picture live).
#pragma once

#include "engine/Component.hpp"
#include "engine/Ui.hpp"

namespace game {

class PictureBrightness final : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::ListenerId listener_ = 0;
};

}  // namespace game
