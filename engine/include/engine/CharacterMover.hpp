// CharacterMover: a kinematic, upright capsule moved by sweeps through the
// collision world, for the first-person controller and anything that walks.
//
// Move(displacement) sweeps the capsule rather than placing it, so no speed
// takes it through a solid collider. It slides along walls, climbs ledges up
// to `stepOffset` and walkable slopes up to `slopeLimit`, and while grounded
// keeps to the ground when walking down a slope or off a small step.
// With `useGravity`, Update adds the fall of each frame.
//
// The capsule is the object's position plus `center` (world axes, unscaled);
// the mover is not a collider itself and ignores colliders on its own object.
// Not here: pushing other objects, moving platforms, a capsule that leans.
#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

class CharacterMover final : public Component {
 public:
  float radius = 0.4f;
  float height = 1.8f;  // end to end
  Vector3 center{0.0f};
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees
  float skinWidth = 0.02f;   // gap kept to surfaces
  bool useGravity = true;
  float gravity = 9.81f;

  // Moves by `displacement` in world space, as far as the colliders allow.
  // Returns the displacement made.
  Vector3 Move(const Vector3& displacement);

  // Standing on walkable ground after the last move.
  bool isGrounded() const { return grounded_; }
  // The fall speed gravity has built up (negative: down).
  float verticalSpeed() const { return verticalSpeed_; }

  void Update() override;

 private:
  // Moves the capsule centre by `delta` until the first contact; returns the
  // contact normal when there was one.
  bool SweepTo(Vector3& position, const Vector3& delta, Vector3* normal);
  // Sweeps and slides along what it meets, a few times.
  void Slide(Vector3& position, Vector3 delta, bool horizontal);
  bool Walkable(const Vector3& normal) const;

  bool grounded_ = false;
  float verticalSpeed_ = 0.0f;
};

}  // namespace engine
