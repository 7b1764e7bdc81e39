#include "zorva/audio/Audio.hpp"

#include "engine/Audio.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/Events.hpp"

namespace zorva {

EngineAudio::EngineAudio(std::shared_ptr<IEventAggregator> bus)
    : volume(engine::AudioListener::volume()),
      pause(engine::AudioListener::pause()),
      eventAggregator(std::move(bus)) {}

void EngineAudio::SetVolume(float value) {
  volume = value;
  eventAggregator->Publish(
      LoggerSharedEvent::CreateMessage(*this, "Audio volume set to " + NumberText(value) + "."));
  eventAggregator->Publish(AudioMasterEvent{volume, pause});
}

void EngineAudio::SetPause(bool value) {
  pause = value;
  eventAggregator->Publish(
      LoggerSharedEvent::CreateMessage(*this, std::string("Audio pause set to ") + BoolText(value) + "."));
  eventAggregator->Publish(AudioMasterEvent{volume, pause});
}

}  // namespace zorva
