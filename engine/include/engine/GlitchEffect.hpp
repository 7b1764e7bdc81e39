// GlitchEffect: the tearing image effect on a camera. The enabled flag turns
// it on and off; `intensity` is how much the image tears, 0 to 1.
//
// Near full intensity the effect drowns the picture in static and grey bars,
// which brightens the whole screen at once whenever the intensity jumps.
// With `reduceFlashing` it keeps the tearing, the colour split and the fine
// grain but leaves those out, so the frame's brightness stays the picture's.
#pragma once

#include "engine/Component.hpp"

namespace engine {

class GlitchEffect : public Component {
 public:
  float intensity = 0.0f;  // clamped to [0, 1] on Start and by SetIntensity
  bool reduceFlashing = false;

  void SetIntensity(float value);
  void SetReduceFlashing(bool on) { reduceFlashing = on; }
  void Start() override { SetIntensity(intensity); }
};

}  // namespace engine
