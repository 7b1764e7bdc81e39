// Collider: the shape an object presents to raycasts, the character mover and
// the navigation-mesh bake.
//
// A collider follows its object's world position, rotation and scale; `center`
// is an offset in the object's local space. Static colliders (trees, walls,
// ground, buildings) are read into the collision world once, on the first
// query after they are created; call Refresh() after changing one. Moving
// colliders are re-read on every query whose pose or size differs.
//
// Not here: rigid bodies, contacts or trigger callbacks. `isTrigger` only keeps
// a collider out of the mover's way and out of the navigation mesh; raycasts
// still hit it.
#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

class PhysicsWorld;

enum class ColliderShape { Box, Sphere, Capsule };

// A collider's shape in world space, with the object's scale applied.
struct ColliderGeometry {
  ColliderShape shape = ColliderShape::Box;
  Vector3 center{0.0f};  // world position of the shape's middle
  Quaternion rotation = IdentityRotation();
  Vector3 halfExtents{0.0f};  // boxes
  float radius = 0.0f;        // spheres and capsules
  float height = 0.0f;        // capsules: end to end, caps included

  bool operator==(const ColliderGeometry&) const = default;
};

class Collider : public Component {
 public:
  Vector3 center{0.0f};
  bool isStatic = false;
  bool isTrigger = false;

  // The shape as it stands now, in world space.
  virtual ColliderGeometry Geometry() const = 0;
  // Has the collision world read a static collider again on the next query.
  void Refresh();

  void OnCreate() override;
  void OnDestroy() override;

 protected:
  // The object's world scale (the product of the local scales up the chain).
  Vector3 WorldScale() const;
  // Where `center` lies in world space.
  Vector3 WorldCenter() const;

 private:
  PhysicsWorld* physics_ = nullptr;
};

// An oriented box of `size` (full edge lengths).
class BoxCollider final : public Collider {
 public:
  Vector3 size{1.0f};
  ColliderGeometry Geometry() const override;
};

// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  ColliderGeometry Geometry() const override;
};

// An upright capsule along the object's up axis; `height` includes both caps
// and is never less than twice the radius.
class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  ColliderGeometry Geometry() const override;
};

}  // namespace engine
