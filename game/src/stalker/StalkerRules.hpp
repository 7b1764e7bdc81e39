// The rules both stalker components share: how nearness turns into glitch,
// and the angle test behind "the player looks at it".
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/Math.hpp"

namespace game {

// Full tearing (and glitch volume) at 5 units or closer, none from 30 on,
// falling linearly in between.
inline float GlitchIntensityAt(float distance) {
  if (distance <= 5.0f) return 1.0f;
  if (distance >= 30.0f) return 0.0f;
  return 1.0f - (distance - 5.0f) / 25.0f;
}

// The angle between two vectors in degrees; 0 when either is (nearly) zero.
inline float AngleBetween(const engine::Vector3& a, const engine::Vector3& b) {
  const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (lengths < 1e-15f) return 0.0f;
  return std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)) * 57.29578f;
}

// Within this angle of the view direction the player is looking at the figure.
inline constexpr float kStareAngle = 45.0f;
// At this distance or closer the figure has caught the player.
inline constexpr float kCatchDistance = 5.0f;
// A re-roll never lands nearer the player than this. Any spot the player
// could walk straight into before seeing it would be a catch nobody could
// see coming; at 12 units even a spot at the beam's edge (25 degrees off the
// view) lies 12 * sin 25 = 5.07 units from the line walked, outside the
// catching distance, so whatever stands in the way stands in the light.
inline constexpr float kMinReRollDistance = 12.0f;
// A re-roll that lands this near is announced by a rising cue.
inline constexpr float kNearArrivalDistance = 15.0f;

}  // namespace game
