/*
 * Keeps the master volume, the pause state and the group volumes, seeded from the engine's
 * listener. Setters do not write to the listener: they store the value, log it and publish the
 * whole state as one AudioMasterEvent, so a subscriber never has to merge partial changes.
 */
#include "zorva/audio/Audio.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Audio.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/Events.hpp"

namespace zorva {

EngineAudio::EngineAudio(std::shared_ptr<IEventAggregator> bus)
    : volume(engine::AudioListener::volume()),
      pause(engine::AudioListener::pause()),
      eventAggregator(std::move(bus)) {
  // The index doubles as the group's number, so slot i holds the volume of group i.
  for (std::size_t i = 0; i < groupVolumes.size(); ++i)
    groupVolumes[i] = engine::AudioListener::groupVolume(static_cast<engine::AudioGroup>(i));
}

void EngineAudio::SetVolume(float value) {
  volume = value;
  eventAggregator->Publish(
      LoggerSharedEvent::CreateMessage(*this, "Audio volume set to " + NumberText(value) + "."));
  eventAggregator->Publish(AudioMasterEvent{volume, pause, groupVolumes});
}

void EngineAudio::SetPause(bool value) {
  pause = value;
  eventAggregator->Publish(
      LoggerSharedEvent::CreateMessage(*this, std::string("Audio pause set to ") + BoolText(value) + "."));
  eventAggregator->Publish(AudioMasterEvent{volume, pause, groupVolumes});
}

// A group outside the array reads as full volume.
float EngineAudio::GroupVolume(engine::AudioGroup group) const {
  const auto i = static_cast<std::size_t>(group);
  return i < groupVolumes.size() ? groupVolumes[i] : 1.0f;
}

void EngineAudio::SetGroupVolume(engine::AudioGroup group, float value) {
  const auto i = static_cast<std::size_t>(group);
  // An unknown group leaves the state untouched and publishes a warning but no AudioMasterEvent.
  if (i >= groupVolumes.size()) {
    eventAggregator->Publish(LoggerSharedEvent::CreateWarning(
        *this, "No audio group " + std::to_string(i) + "; its volume is not set."));
    return;
  }
  // NaN is tested first because clamp would let it through. So 1.7 is stored as 1 and -0.2 as 0.
  groupVolumes[i] = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  const char* name = group == engine::AudioGroup::Ambience ? "Ambience" : "Effects";
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(
      *this, std::string(name) + " volume set to " + NumberText(groupVolumes[i]) + "."));
  eventAggregator->Publish(AudioMasterEvent{volume, pause, groupVolumes});
}

}  // namespace zorva
