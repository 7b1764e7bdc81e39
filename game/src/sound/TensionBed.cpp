#include "game/TensionBed.hpp"

#include <algorithm>

#include "engine/AudioSource.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"

namespace game {

void TensionBed::SetLevel(int value) {
  level = std::clamp(value, 0, std::max(0, static_cast<int>(layers.size()) - 1));
}

float TensionBed::TargetVolume(std::size_t index) const {
  if (index >= fullVolumes_.size()) return 0.0f;
  return static_cast<int>(index) <= level ? fullVolumes_[index] : 0.0f;
}

void TensionBed::Start() {
  fullVolumes_.clear();
  for (engine::AudioSource* layer : layers) {
    fullVolumes_.push_back(layer ? std::clamp(layer->volume, 0.0f, 1.0f) : 0.0f);
    if (layer == nullptr) continue;
    layer->loop = true;
    if (!layer->clipPlaying()) layer->Play();
  }
  SetLevel(level);
  // The layers already in start at full volume; the others wait silent.
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i]) layers[i]->SetVolume(TargetVolume(i));
}

// Real time: the music keeps moving while the match stands paused.
void TensionBed::Update() {
  const float step = fadeSeconds > 0.0f ? engine::Time::unscaledDeltaTime() / fadeSeconds : 1.0f;
  for (std::size_t i = 0; i < std::min(layers.size(), fullVolumes_.size()); ++i) {
    engine::AudioSource* layer = layers[i];
    if (layer == nullptr) continue;
    const float full = std::max(fullVolumes_[i], 1e-3f);
    const float target = TargetVolume(i);
    // The fade runs at the same pace for every layer: full volume in fadeSeconds.
    const float change = step * full;
    const float v = layer->volume;
    layer->SetVolume(v < target ? std::min(target, v + change) : std::max(target, v - change));
  }
}

ENGINE_REGISTER_COMPONENT(TensionBed) {
  type.Field("layers", &TensionBed::layers)
      .Field("level", &TensionBed::level)
      .Field("fadeSeconds", &TensionBed::fadeSeconds)
      .Method("SetLevel", &TensionBed::SetLevel);
}

}  // namespace game
