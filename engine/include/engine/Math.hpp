// Vectors, rotations and colours for the whole engine, on GLM.
//
// Conventions: Y is up, a transform's forward is +Z and its right +X. Euler
// angles are degrees, applied roll (Z), then pitch (X), then yaw (Y); a
// positive yaw turns forward towards +X and a positive pitch looks down.
#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

// Red, green, blue and alpha, each 0 to 1.
using Color = glm::vec4;

inline constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};

// The identity rotation.
inline Quaternion IdentityRotation() { return Quaternion{1.0f, 0.0f, 0.0f, 0.0f}; }

// Rotation from Euler angles in degrees (see the conventions above).
Quaternion FromEuler(const Vector3& degrees);

// Euler angles in degrees, each in [0, 360), that FromEuler turns back into `q`.
Vector3 ToEuler(const Quaternion& q);

// Rotation whose forward is `forward` and whose up is as close to `up` as the
// forward allows. A zero forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

// The heading of a direction about the vertical axis, in degrees in
// [-180, 180]: 0 along +Z, positive towards +X (as a positive yaw turns).
inline float YawOf(const Vector3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

// The vector scaled to length 1, or zero when it is shorter than 1e-5.
Vector3 Normalized(const Vector3& v);

}  // namespace engine
