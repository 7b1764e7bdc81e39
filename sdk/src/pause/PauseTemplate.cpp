/*
 * Turns pause requests and ad events from the bus into one pause state, tracked as a set of
 * sources. Both kinds of event end in Register, which calls Pause or Resume when IsPauseActive
 * flips and then publishes the result. Time and audio events update the buffers in either state
 * but reach the engine at once only while no pause is active; DefaultPauseTemplate::Resume applies
 * what was buffered meanwhile. Initialize has to run first, since it stores the bus and
 * subscribes.
 */
#include "zorva/pause/PauseTemplate.hpp"

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/EventSystem.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "zorva/kernel/Enums.hpp"

namespace zorva {

ENGINE_REGISTER_ASSET(BasePauseTemplate) {}
ENGINE_REGISTER_ASSET(DefaultPauseTemplate) { type.Inherits<BasePauseTemplate>(); }

BasePauseTemplate::~BasePauseTemplate() {
  // Without a bus Initialize never ran, so there is nothing to unsubscribe.
  if (!eventAggregator) return;
  eventAggregator->Unsubscribe<PauseSharedEvent>(*this);
  eventAggregator->Unsubscribe<AdsMasterEvent>(*this);
  eventAggregator->Unsubscribe<TimeMasterEvent>(*this);
  eventAggregator->Unsubscribe<AudioMasterEvent>(*this);
}

void BasePauseTemplate::Initialize(std::shared_ptr<IEventAggregator> bus) {
  eventAggregator = std::move(bus);
  // The listener's current audio state is what Resume restores if no AudioMasterEvent arrives.
  AudioPauseBuffer = engine::AudioListener::pause();
  AudioVolumeBuffer = engine::AudioListener::volume();
  for (std::size_t i = 0; i < AudioGroupVolumesBuffer.size(); ++i)
    AudioGroupVolumesBuffer[i] = engine::AudioListener::groupVolume(static_cast<engine::AudioGroup>(i));
  eventAggregator->Subscribe<PauseSharedEvent>(*this);
  eventAggregator->Subscribe<AdsMasterEvent>(*this);
  eventAggregator->Subscribe<TimeMasterEvent>(*this);
  eventAggregator->Subscribe<AudioMasterEvent>(*this);
}

void BasePauseTemplate::Register(EventSource eventSource, bool pauseValue) {
  const bool before = IsPauseActive();
  if (pauseValue) {
    pauseSources->insert(eventSource);
    if (IsPauseActive() != before) Pause();
  } else {
    pauseSources->erase(eventSource);
    // Erasing a source that was not registered changes nothing; Resume runs only on the change
    // from active to inactive.
    if (!IsPauseActive() && IsPauseActive() != before) Resume();
  }
  // Published for each request, even one that flips nothing, and after Pause or Resume, so
  // listeners find the engine already switched.
  eventAggregator->Publish(PauseMasterEvent{IsPauseActive(), pauseSources});
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(
      *this, "Pause " + std::string(BoolText(pauseValue)) + " by " + EnumName(eventSource) + ", there are " +
                 std::to_string(pauseSources->size()) + " sources."));
}

void BasePauseTemplate::OnEvent(PauseSharedEvent e) { Register(e.eventSource, e.pauseValue); }

// Close and Error both release the source, so an ad that fails after Begin does not leave its
// pause behind.
void BasePauseTemplate::OnEvent(AdsMasterEvent e) {
  if (e.eventSource != EventSource::Interstitial && e.eventSource != EventSource::Rewarded) return;
  if (e.eventType == EventType::Begin)
    Register(e.eventSource, true);
  else if (e.eventType == EventType::Close || e.eventType == EventType::Error)
    Register(e.eventSource, false);
}

void BasePauseTemplate::OnEvent(TimeMasterEvent e) {
  TimeScaleBuffer = e.scale;
  if (!IsPauseActive()) engine::Time::SetTimeScale(TimeScaleBuffer);
}

namespace {
void ApplyGroupVolumes(const std::array<float, engine::kAudioGroupCount>& volumes) {
  for (std::size_t i = 0; i < volumes.size(); ++i)
    engine::AudioListener::SetGroupVolume(static_cast<engine::AudioGroup>(i), volumes[i]);
}
}  // namespace

void BasePauseTemplate::OnEvent(AudioMasterEvent e) {
  AudioPauseBuffer = e.pause;
  AudioVolumeBuffer = e.volume;
  AudioGroupVolumesBuffer = e.groupVolumes;
  if (!IsPauseActive()) {
    engine::AudioListener::SetPause(AudioPauseBuffer);
    engine::AudioListener::SetVolume(AudioVolumeBuffer);
    ApplyGroupVolumes(AudioGroupVolumesBuffer);
  }
}

void DefaultPauseTemplate::Pause() {
  engine::Time::SetTimeScale(0.0f);
  engine::AudioListener::SetVolume(0.0f);
  engine::AudioListener::SetPause(true);
  for (engine::EventSystem* system :
       engine::Engine::Get().world().FindObjectsOfType<engine::EventSystem>(true)) {
    // Remembers whether each system was enabled, so that Resume does not switch on one that was
    // already off before the pause.
    eventSystemsBuffer[{system->gameObject().id(), system}] = system->enabled();
    system->SetEnabled(false);
  }
}

void DefaultPauseTemplate::Resume() {
  engine::Time::SetTimeScale(TimeScaleBuffer);
  engine::AudioListener::SetVolume(AudioVolumeBuffer);
  engine::AudioListener::SetPause(AudioPauseBuffer);
  ApplyGroupVolumes(AudioGroupVolumesBuffer);
  for (engine::EventSystem* system :
       engine::Engine::Get().world().FindObjectsOfType<engine::EventSystem>(true)) {
    // The buffered pointer is only compared, not followed, so a system destroyed during the pause
    // is simply not met; one created during it has no entry and keeps its state.
    auto it = eventSystemsBuffer.find({system->gameObject().id(), system});
    if (it != eventSystemsBuffer.end()) system->SetEnabled(it->second);
  }
  eventSystemsBuffer.clear();
}

}  // namespace zorva
