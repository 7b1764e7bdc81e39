// Sensetive: the look-sensitivity slider of the settings screen. The value
// is kept in the engine's key-value store under "sensa" and handed to the
// first-person look component, if one is set.
#pragma once

#include "engine/Component.hpp"
#include "engine/Ui.hpp"

namespace engine {
class FirstPersonLook;
}

namespace game {

class Sensetive final : public engine::Component {
 public:
  engine::Slider* volumeSlider = nullptr;     // the sensitivity slider
  engine::FirstPersonLook* camera = nullptr;  // optional
  float sensetive = 2.0f;

  // Listens to the slider first, then shows the stored value on it: a value
  // the slider changes (or clamps) reaches the handler and is stored.
  void Start() override;
  // Stops listening to the slider.
  void OnDestroy() override;

  // Takes `value` as the sensitivity: the look component's, and stored.
  void OnVolumeSliderValueChanged(float value);

 private:
  engine::ListenerId sliderListener_ = 0;
};

}  // namespace game
