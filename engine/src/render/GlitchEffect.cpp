/*
 * Limits the strength of the glitch effect and registers the component for data and calls by name.
 */
#include "engine/GlitchEffect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Reflection.hpp"

namespace engine {

void GlitchEffect::SetIntensity(float value) {
  // NaN needs its own test because std::clamp would hand it back unchanged.
  intensity = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

ENGINE_REGISTER_COMPONENT(GlitchEffect) {
  type.Field("intensity", &GlitchEffect::intensity)
      .Field("reduceFlashing", &GlitchEffect::reduceFlashing)
      .Method("SetIntensity", &GlitchEffect::SetIntensity)
      .Method("SetReduceFlashing", &GlitchEffect::SetReduceFlashing)
      .Method("SetEnabled", &GlitchEffect::SetEnabled);
}

}  // namespace engine
