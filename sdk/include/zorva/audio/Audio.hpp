// Audio: the master volume, audio pause and group volumes the game asks for.
//
// Like the time scale, requests are announced (AudioMasterEvent, always with
// the whole state) and applied by the pause template, at once or after a
// pause. So an advert, which silences everything while it shows, gives the
// game back the volumes it last asked for, never 1 or a stale value.
//
// Beside the master, each of the engine's audio groups (engine::AudioGroup:
// effects, ambience) has a volume, which scales only the sources of that
// group; the master scales them all:
//   audio->SetVolume(soundOn ? master : 0.0f);
//   audio->SetGroupVolume(engine::AudioGroup::Ambience, 0.4f);
#pragma once

#include <array>
#include <memory>

#include "engine/Audio.hpp"
#include "zorva/kernel/EventAggregator.hpp"

namespace zorva {

class IAudioState {
 public:
  virtual ~IAudioState() = default;
  virtual float Volume() const = 0;
  virtual void SetVolume(float volume) = 0;
  virtual bool Pause() const = 0;
  virtual void SetPause(bool pause) = 0;
};

class IAudioGroups {
 public:
  virtual ~IAudioGroups() = default;
  // The volume last asked for the group, 1 until then.
  virtual float GroupVolume(engine::AudioGroup group) const = 0;
  virtual void SetGroupVolume(engine::AudioGroup group, float volume) = 0;
};

class IAudio : public IAudioState, public IAudioGroups {};

class EngineAudio final : public IAudio {
 public:
  // Starts from the listener's current volume, pause flag and group volumes.
  explicit EngineAudio(std::shared_ptr<IEventAggregator> eventAggregator);
  float Volume() const override { return volume; }
  // Logs "Audio volume set to V." and announces the state; no change check.
  void SetVolume(float value) override;
  bool Pause() const override { return pause; }
  // Logs "Audio pause set to True|False." and announces the state.
  void SetPause(bool value) override;
  float GroupVolume(engine::AudioGroup group) const override;
  // Clamped to [0, 1] (not a number: 0); logs "Effects volume set to V." (or
  // "Ambience ...") and announces the state. A group outside the enumeration
  // is refused with a warning.
  void SetGroupVolume(engine::AudioGroup group, float value) override;

 private:
  float volume = 1.0f;
  bool pause = false;
  std::array<float, engine::kAudioGroupCount> groupVolumes{1.0f, 1.0f};
  std::shared_ptr<IEventAggregator> eventAggregator;
};

}  // namespace zorva
