// Time: the current engine's clock, for game and SDK code.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  // Seconds the current frame took, times the time scale.
  static float deltaTime();
  // Seconds the current frame took, whatever the time scale.
  static float unscaledDeltaTime();
  // Scaled seconds since start; stands still while the scale is 0.
  static float time();
  // Unscaled seconds since start.
  static float unscaledTime();
  static float realtimeSinceStartup() { return unscaledTime(); }
  static float timeScale();
  static void SetTimeScale(float scale);
  static std::uint64_t frameCount();
};

}  // namespace engine
