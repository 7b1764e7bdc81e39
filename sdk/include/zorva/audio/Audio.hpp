// Audio: the master volume and audio pause the game asks for.
//
// Like the time scale, requests are announced (AudioMasterEvent, always with
// both values) and applied by the pause template, at once or after a pause.
#pragma once

#include <memory>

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

class IAudio : public IAudioState {};

class EngineAudio final : public IAudio {
 public:
  // Starts from the listener's current volume and pause flag.
  explicit EngineAudio(std::shared_ptr<IEventAggregator> eventAggregator);
  float Volume() const override { return volume; }
  // Logs "Audio volume set to V." and announces the state; no change check.
  void SetVolume(float value) override;
  bool Pause() const override { return pause; }
  // Logs "Audio pause set to True|False." and announces the state.
  void SetPause(bool value) override;

 private:
  float volume = 1.0f;
  bool pause = false;
  std::shared_ptr<IEventAggregator> eventAggregator;
};

}  // namespace zorva
