/*
 * Turns the volume sliders and the sound switch into gains for the SDK's audio: one master gain
 * and one for each of two groups. Start applies them all, and from then on a slider's change
 * updates just the gain it belongs to.
 */
#include "game/SoundVolumes.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Audio.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Reflection.hpp"
#include "game/ComfortSettings.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

namespace {

// Only a change is sent: the SDK logs and announces every one.
void ApplyMaster() {
  const float gain = SoundVolumes::MasterGain(SoundVolumes::SoundOn());
  auto audio = zorva::ZorvaSDK::Audio();
  if (audio->Volume() != gain) audio->SetVolume(gain);
}

void ApplyGroup(engine::AudioGroup group, Comfort slider) {
  const float gain = SoundVolumes::SliderGain(ComfortSettings::Get(slider));
  auto audio = zorva::ZorvaSDK::Audio();
  if (audio->GroupVolume(group) != gain) audio->SetGroupVolume(group, gain);
}

}  // namespace

float SoundVolumes::SliderGain(float position) {
  // std::clamp would let a NaN through, so it is turned into silence first.
  const float p = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
  // Squaring gives finer control at the quiet end: a slider at 0.5 gives a gain of 0.25, at 0.1 a
  // gain of 0.01.
  return p * p;
}

// Sound is on when nothing is stored, and a stored number other than 1 means off. This key is not
// a comfort setting, so the listener in Start does not hear it change; Apply has to be called for
// it to take effect at once.
bool SoundVolumes::SoundOn() { return engine::KeyValueStore::Current().GetInt("SoundEnabled", 1) == 1; }

float SoundVolumes::MasterGain(bool soundOn) {
  return soundOn ? SliderGain(ComfortSettings::Get(Comfort::MasterVolume)) : 0.0f;
}

void SoundVolumes::Apply() {
  ApplyMaster();
  ApplyGroup(engine::AudioGroup::Effects, Comfort::EffectsVolume);
  ApplyGroup(engine::AudioGroup::Ambience, Comfort::AmbienceVolume);
}

void SoundVolumes::Start() {
  Apply();
  listener_ = ComfortSettings::AddListener([](Comfort setting, float) {
    switch (setting) {
      case Comfort::MasterVolume: ApplyMaster(); break;
      // Here setting is itself the slider whose position ApplyGroup reads back from the store.
      case Comfort::EffectsVolume: ApplyGroup(engine::AudioGroup::Effects, setting); break;
      case Comfort::AmbienceVolume: ApplyGroup(engine::AudioGroup::Ambience, setting); break;
      default: break;
    }
  });
}

void SoundVolumes::OnDestroy() {
  ComfortSettings::RemoveListener(listener_);
  listener_ = 0;
}

ENGINE_REGISTER_COMPONENT(SoundVolumes) {}

}  // namespace game
