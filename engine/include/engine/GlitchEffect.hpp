// GlitchEffect: the tearing image effect on a camera. The enabled flag turns
// it on and off; `intensity` is how much the image tears, 0 to 1.
#pragma once

#include "engine/Component.hpp"

namespace engine {

class GlitchEffect : public Component {
 public:
  float intensity = 0.0f;  // clamped to [0, 1] on Start and by SetIntensity

  void SetIntensity(float value);
  void Start() override { SetIntensity(intensity); }
};

}  // namespace engine
