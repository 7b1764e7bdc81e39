#include "engine/Math.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0.0f;  // -0.00001 wraps to 360; keep it 0
  return d;
}

}  // namespace

Quaternion FromEuler(const Vector3& degrees) {
  const Vector3 r = glm::radians(degrees);
  const Quaternion qx = glm::angleAxis(r.x, kRight);
  const Quaternion qy = glm::angleAxis(r.y, kUp);
  const Quaternion qz = glm::angleAxis(r.z, kForward);
  return glm::normalize(qy * qx * qz);
}

Vector3 ToEuler(const Quaternion& q) {
  // The rotation matrix of qy * qx * qz, read back: m[2] is the rotated
  // forward, m[1] the rotated up, m[0] the rotated right.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sinPitch = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw, roll;
  if (std::abs(sinPitch) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.0f;
  }
  return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = Normalized(forward);
  if (f == Vector3(0.0f)) return IdentityRotation();
  Vector3 right = glm::cross(up, f);
  if (glm::length(right) < 1e-6f) {
    // Forward parallel to up: any right will do; keep it stable.
    right = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
  }
  right = glm::normalize(right);
  const Vector3 u = glm::cross(f, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, u, f)));
}

Vector3 Normalized(const Vector3& v) {
  const float len = glm::length(v);
  if (len <= 1e-5f) return Vector3(0.0f);
  return v / len;
}

}  // namespace engine
