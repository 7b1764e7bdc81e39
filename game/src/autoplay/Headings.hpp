// Headings and distances on the level's ground, for the built-in player.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/Math.hpp"

namespace game::autoplay {

using engine::Vector3;

inline constexpr float kRadToDeg = 57.29578f;

// Degrees in (-180, 180].
inline float WrapDegrees(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

inline float HorizontalDistance(const Vector3& a, const Vector3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

using engine::YawOf;

// The elevation of a direction, in degrees, positive up.
inline float PitchOf(const Vector3& d) {
  const float length = glm::length(d);
  return length < 1e-5f ? 0.0f : std::asin(std::clamp(d.y / length, -1.0f, 1.0f)) * kRadToDeg;
}

}  // namespace game::autoplay
