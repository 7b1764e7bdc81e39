// SoundVolumes: the player's volumes, applied through the SDK's audio module.
//
// Three sliders (Comfort::MasterVolume, EffectsVolume, AmbienceVolume, each
// 0..1) and the menu's sound switch ("SoundEnabled") decide what is heard:
//   master   = the switch is on ? SliderGain(master slider) : 0
//   a group  = SliderGain(its slider)
// They go to ZorvaSDK::Audio (SetVolume, SetGroupVolume), never straight to
// the engine, so the SDK's pause gives them back after an advert.
//
// A slider's position is not its gain: the gain is the position squared, so
// equal steps of the slider sound like roughly equal steps of loudness (half
// way is about 12 dB down, the top quarter is not where all the change is).
//
// One component in each scene that plays sound: it applies the stored volumes
// when it starts and every change of a volume slider at once.
#pragma once

#include "engine/Component.hpp"
#include "engine/Ui.hpp"

namespace game {

class SoundVolumes final : public engine::Component {
 public:
  // The gain of a slider position in [0, 1] (clamped; not a number: 0).
  static float SliderGain(float position);
  // The master gain with the sound switch `soundOn` and the stored master slider.
  static float MasterGain(bool soundOn);
  // Whether the stored sound switch is on (exactly 1, or absent).
  static bool SoundOn();
  // Sends the master and both group volumes from the store to the SDK, each
  // only when it differs from what the SDK holds.
  static void Apply();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::ListenerId listener_ = 0;
};

}  // namespace game
