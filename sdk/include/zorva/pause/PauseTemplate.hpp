// Pause arbitration: one set of pause sources, one verdict.
//
// Any party that needs the game stopped publishes PauseSharedEvent under its
// own EventSource (or, for ads, the template reads the ads wrapper's
// announcements). The template stops the game when the first source arrives
// and restores it when the last one leaves; a source counts once however
// often it asks. It is the only SDK code that writes the engine's time scale
// and the audio listener: the time and audio modules publish what the game
// asks for, and the template applies it at once while running, or keeps it
// and applies it at resume.
//
// After every request it publishes PauseMasterEvent (verdict and the live set
// of sources) and the log line "Pause V by SOURCE, there are N sources.",
// also when nothing changed. Pause() and Resume() have run by then.
//
// A project replaces the behaviour with a subclass of BasePauseTemplate saved
// as an asset under the "ZorvaSDK" resource folder; the factory takes the first
// one it finds, else the runtime assets' DefaultPauseTemplate.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/Asset.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/Events.hpp"

namespace engine {
class EventSystem;
}

namespace zorva {

// The key the template is registered under.
class IPauseTemplate {
 public:
  virtual ~IPauseTemplate() = default;
};

class BasePauseTemplate : public engine::Asset,
                          public IPauseTemplate,
                          public ISubscriber<PauseSharedEvent>,
                          public ISubscriber<AdsMasterEvent>,
                          public ISubscriber<TimeMasterEvent>,
                          public ISubscriber<AudioMasterEvent> {
 public:
  ~BasePauseTemplate() override;

  // What the game asked for; restored at resume.
  bool AudioPauseBuffer = false;
  float AudioVolumeBuffer = 1.0f;
  float TimeScaleBuffer = 1.0f;
  // The group volumes (indexed by engine::AudioGroup). A pause leaves the
  // groups alone (the master at 0 silences them all), so only what the game
  // asks for during a pause waits here for the resume.
  std::array<float, engine::kAudioGroupCount> AudioGroupVolumesBuffer{1.0f, 1.0f};

  // Stores the bus, reads the listener's current audio state into the
  // buffers and subscribes to the four event types. Called once, by the factory.
  void Initialize(std::shared_ptr<IEventAggregator> eventAggregator);

  // Adds (true) or withdraws (false) one source's pause.
  void Register(EventSource eventSource, bool pauseValue);
  bool IsPauseActive() const { return !pauseSources->empty(); }
  const PauseSourceSet& PauseSources() const { return *pauseSources; }

  void OnEvent(PauseSharedEvent pauseSharedEvent) override;
  // Interstitial and rewarded Begin pause under their source; Close and Error
  // withdraw it; everything else (Invoke, the countdown) is ignored.
  void OnEvent(AdsMasterEvent adsMasterEvent) override;
  void OnEvent(TimeMasterEvent timeMasterEvent) override;
  void OnEvent(AudioMasterEvent audioMasterEvent) override;

 protected:
  // Called once on each running-to-paused and paused-to-running change.
  virtual void Pause() = 0;
  virtual void Resume() = 0;

  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<PauseSourceSet> pauseSources = std::make_shared<PauseSourceSet>();
};

// Stops time, audio and UI input; gives them back as they were asked for.
class DefaultPauseTemplate : public BasePauseTemplate {
 protected:
  // Time scale 0, listener volume 0 and paused, every UI event system
  // (inactive ones too) disabled after noting its flag.
  void Pause() override;
  // The buffered time scale, volume, pause flag and group volumes; each event system noted at
  // pause time gets its flag back (ones made during the pause are left alone).
  void Resume() override;

 private:
  // Keyed by the object's id as well, so a component that died during the
  // pause is never confused with a new one at the same address.
  using EventSystemKey = std::pair<std::uint64_t, const engine::EventSystem*>;
  std::map<EventSystemKey, bool> eventSystemsBuffer;
};

}  // namespace zorva
