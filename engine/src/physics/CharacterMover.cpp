// The mover works in three sweeps, the usual way for kinematic characters:
// up by the step height, across (sliding along what it meets), then down by
// the step height plus the ground-snapping distance. Landing on walkable
// ground ends grounded; a steep face met on the way down ends in the air.
#include "engine/CharacterMover.hpp"

#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Physics.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"

namespace engine {
namespace {
constexpr float kTiny = 1e-5f;
constexpr int kSlideIterations = 4;
}  // namespace

bool CharacterMover::Walkable(const Vector3& normal) const {
  return normal.y >= std::cos(glm::radians(slopeLimit)) - kTiny;
}

bool CharacterMover::SweepTo(Vector3& position, const Vector3& delta, Vector3* normal) {
  const float length = glm::length(delta);
  if (length < kTiny) return false;
  const auto hit =
      Engine::Get().physics().SweepCapsule(radius, height, position, position + delta, &gameObject());
  if (!hit) {
    position += delta;
    return false;
  }
  const Vector3 dir = delta / length;
  // Stop short so the capsule keeps `skinWidth` off the surface, measured
  // along the normal: stopping short along the motion alone would graze
  // into a surface met at a shallow angle.
  const float approach = std::max(-glm::dot(dir, hit->normal), 0.1f);
  const float travel = std::max(0.0f, hit->fraction * length - skinWidth / approach);
  position += dir * travel;
  if (normal) *normal = hit->normal;
  return true;
}

void CharacterMover::Slide(Vector3& position, Vector3 delta, bool horizontal) {
  const Vector3 intended = delta;
  for (int i = 0; i < kSlideIterations; ++i) {
    const float length = glm::length(delta);
    if (length < kTiny) return;
    const Vector3 before = position;
    Vector3 normal;
    if (!SweepTo(position, delta, &normal)) return;
    const float moved = glm::length(position - before);
    Vector3 rest = delta * std::max(0.0f, 1.0f - moved / length);
    if (horizontal && !Walkable(normal)) {
      // A wall: slide along it without climbing it.
      const Vector3 flat = Normalized(Vector3(normal.x, 0.0f, normal.z));
      if (glm::length(flat) == 0.0f) return;
      rest -= glm::dot(rest, flat) * flat;
    } else {
      rest -= glm::dot(rest, normal) * normal;
    }
    if (glm::dot(rest, intended) <= 0.0f) return;  // would turn back: stuck in a corner
    delta = rest;
  }
}

Vector3 CharacterMover::Move(const Vector3& displacement) {
  const Vector3 start = transform().position() + center;
  Vector3 position = start;
  const Vector3 across(displacement.x, 0.0f, displacement.z);
  const float vertical = displacement.y;
  const bool wasGrounded = grounded_;

  if (vertical > 0.0f) Slide(position, Vector3(0.0f, vertical, 0.0f), false);

  float rise = 0.0f;
  if (wasGrounded && glm::length(across) > kTiny && stepOffset > 0.0f) {
    const float before = position.y;
    SweepTo(position, Vector3(0.0f, stepOffset, 0.0f), nullptr);
    rise = position.y - before;
  }

  Slide(position, across, true);

  const float drop = rise + (vertical < 0.0f ? -vertical : 0.0f);
  const float snap = (wasGrounded && vertical <= 0.0f) ? stepOffset + skinWidth : 0.0f;
  grounded_ = false;
  if (drop + snap > kTiny) {
    Vector3 probe = position;
    Vector3 normal;
    if (SweepTo(probe, Vector3(0.0f, -(drop + snap), 0.0f), &normal)) {
      const bool withinDrop = position.y - probe.y <= drop + skinWidth;
      grounded_ = Walkable(normal);
      if (grounded_ || withinDrop)
        position = probe;
      else
        position.y -= drop;
    } else {
      position.y -= drop;
    }
  }

  transform().SetPosition(position - center);
  return position - start;
}

void CharacterMover::Update() {
  if (!useGravity) return;
  const float dt = Time::deltaTime();
  if (dt <= 0.0f) return;
  if (grounded_) verticalSpeed_ = 0.0f;
  verticalSpeed_ -= gravity * dt;
  Move(Vector3(0.0f, verticalSpeed_ * dt, 0.0f));
  if (grounded_) verticalSpeed_ = 0.0f;
}

ENGINE_REGISTER_COMPONENT(CharacterMover) {
  type.Field("radius", &CharacterMover::radius)
      .Field("height", &CharacterMover::height)
      .Field("center", &CharacterMover::center)
      .Field("stepOffset", &CharacterMover::stepOffset)
      .Field("slopeLimit", &CharacterMover::slopeLimit)
      .Field("skinWidth", &CharacterMover::skinWidth)
      .Field("useGravity", &CharacterMover::useGravity)
      .Field("gravity", &CharacterMover::gravity);
}

}  // namespace engine
