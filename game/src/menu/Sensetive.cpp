/*
 * Gives the saved look sensitivity to the slider and the camera on start, then passes each slider
 * change on to the camera and the store.
 */
#include "game/Sensetive.hpp"

#include "engine/FirstPersonController.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Reflection.hpp"

namespace game {

namespace {
// Renaming this key would lose the value players have already saved.
constexpr const char* kSensitivityKey = "sensa";
}

void Sensetive::Start() {
  if (volumeSlider)
    sliderListener_ = volumeSlider->AddListener([this](float value) { OnVolumeSliderValueChanged(value); });
  auto& store = engine::KeyValueStore::Current();
  // Without a saved value the one authored in `sensetive` stands.
  if (store.HasKey(kSensitivityKey)) sensetive = store.GetFloat(kSensitivityKey, sensetive);
  if (volumeSlider) volumeSlider->SetValue(sensetive);
  // Applied directly, so the camera gets its value even when no slider is assigned.
  if (camera) camera->SetSensitivity(sensetive);
}

void Sensetive::OnDestroy() {
  // The slider may outlive this component; its handler must go with it.
  if (volumeSlider) volumeSlider->RemoveListener(sliderListener_);
  sliderListener_ = 0;
}

void Sensetive::OnVolumeSliderValueChanged(float value) {
  sensetive = value;
  if (camera) camera->SetSensitivity(value);
  engine::KeyValueStore::Current().SetFloat(kSensitivityKey, value);
}

ENGINE_REGISTER_COMPONENT(Sensetive) {
  type.Field("volumeSlider", &Sensetive::volumeSlider)
      .Field("camera", &Sensetive::camera)
      .Field("sensetive", &Sensetive::sensetive)
      .Method("OnVolumeSliderValueChanged", &Sensetive::OnVolumeSliderValueChanged);
}

}  // namespace game
