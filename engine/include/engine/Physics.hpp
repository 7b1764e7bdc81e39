// Physics: collision queries over the colliders of the current engine's world.
//
// The engine owns one PhysicsWorld (a Bullet collision world, no dynamics).
// Colliders register themselves on creation; every query first brings moved
// colliders up to date (see Collider.hpp), so a query always sees the poses
// of this moment.
//
// Inactive objects and disabled colliders are never hit.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.hpp"

class btDefaultCollisionConfiguration;

namespace engine {

class Collider;
class GameObject;

struct RaycastHit {
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;
  Vector3 point{0.0f};
  Vector3 normal{0.0f};  // unit length, facing the ray's origin
  float distance = 0.0f;
};

// The first contact of a swept capsule.
struct SweepHit {
  Collider* collider = nullptr;
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float fraction = 0.0f;  // 0 at the start of the sweep, 1 at its end
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Forgets every collider and count, as a new world. Bullet's memory pools
  // (the costly part of a new world, megabytes zeroed) are kept.
  void Reset();

  // Called by colliders on creation and destruction.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  // Has a static collider read again on the next query.
  void Refresh(Collider& collider);

  // Reads new colliders and moved ones into the collision world.
  void Sync();

  // The nearest hit along the ray within maxDistance; none for a zero
  // direction or a distance not above 0. Colliders of `ignore` are skipped.
  std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                    const GameObject* ignore = nullptr);

  // Sweeps an upright capsule (centre positions) from `from` to `to` against
  // solid colliders (triggers skipped). Contacts the capsule moves away from
  // are not hits, so a capsule resting on a floor can slide along it.
  std::optional<SweepHit> SweepCapsule(float radius, float height, const Vector3& from, const Vector3& to,
                                       const GameObject* ignore = nullptr);

  // Static, solid colliders of active objects, enabled: what the navigation
  // mesh is baked from.
  std::vector<const Collider*> StaticColliders() const;
  // Changes whenever the set of static colliders or one of their shapes changes.
  std::uint64_t staticVersion() const { return staticVersion_; }
  // How many times a collider's shape was read into the collision world.
  std::uint64_t updateCount() const { return updateCount_; }
  std::size_t colliderCount() const;

 private:
  struct Impl;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<Impl> impl_;
  std::uint64_t staticVersion_ = 0;
  std::uint64_t updateCount_ = 0;
};

// Queries for game code, on the current engine's physics world.
struct Physics {
  // See PhysicsWorld::Raycast.
  static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                           float maxDistance = std::numeric_limits<float>::infinity(),
                                           const GameObject* ignore = nullptr);
};

}  // namespace engine
