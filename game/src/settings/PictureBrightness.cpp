/*
 * Puts the Brightness setting on the engine's picture at start and again at each change, until the
 * component is destroyed.
 */
#include "game/PictureBrightness.hpp"

#include "engine/QualitySettings.hpp"
#include "engine/Reflection.hpp"
#include "game/ComfortSettings.hpp"

namespace game {

void PictureBrightness::Start() {
  engine::QualitySettings::SetBrightness(ComfortSettings::Get(Comfort::Brightness));
  // Captures nothing, since the new value comes with the call.
  listener_ = ComfortSettings::AddListener([](Comfort changed, float value) {
    if (changed == Comfort::Brightness) engine::QualitySettings::SetBrightness(value);
  });
}

void PictureBrightness::OnDestroy() {
  ComfortSettings::RemoveListener(listener_);
  listener_ = 0;
}

ENGINE_REGISTER_COMPONENT(PictureBrightness) {}

}  // namespace game
