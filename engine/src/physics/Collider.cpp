/*
 * Registers colliders with the physics for as long as they exist and works out their shapes in
 * world space. physics_ is set between OnCreate and OnDestroy, and Refresh does nothing outside
 * that span. Geometry is computed anew from the fields and the transform on each call.
 */
#include "engine/Collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Physics.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"

namespace engine {

void Collider::OnCreate() {
  physics_ = &Engine::Get().physics();
  physics_->Add(*this);
}

void Collider::OnDestroy() {
  if (physics_) physics_->Remove(*this);
  physics_ = nullptr;
}

void Collider::Refresh() {
  if (physics_) physics_->Refresh(*this);
}

Vector3 Collider::WorldScale() const {
  Vector3 scale{1.0f};
  // Multiplies the scales up to the root and drops the signs, so mirroring cannot give negative
  // sizes: -3 under a parent of 2 gives 6.
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) scale *= t->localScale();
  return glm::abs(scale);
}

Vector3 Collider::WorldCenter() const { return transform().TransformPoint(center); }

ColliderGeometry BoxCollider::Geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Box;
  g.center = WorldCenter();
  g.rotation = transform().rotation();
  g.halfExtents = glm::abs(size) * WorldScale() * 0.5f;
  return g;
}

ColliderGeometry SphereCollider::Geometry() const {
  const Vector3 s = WorldScale();
  ColliderGeometry g;
  g.shape = ColliderShape::Sphere;
  g.center = WorldCenter();
  g.rotation = transform().rotation();
  // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 3, 2) gives 1.5.
  g.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
  return g;
}

ColliderGeometry CapsuleCollider::Geometry() const {
  const Vector3 s = WorldScale();
  ColliderGeometry g;
  g.shape = ColliderShape::Capsule;
  g.center = WorldCenter();
  g.rotation = transform().rotation();
  g.radius = std::abs(radius) * std::max(s.x, s.z);
  // Never shorter than its two round ends: radius 0.5 and height 2 at scale (3, 1, 1) give radius
  // 1.5 and height 3.
  g.height = std::max(std::abs(height) * s.y, 2.0f * g.radius);
  return g;
}

ENGINE_REGISTER_COMPONENT(Collider) {
  type.Field("center", &Collider::center)
      .Field("isStatic", &Collider::isStatic)
      .Field("isTrigger", &Collider::isTrigger);
}
ENGINE_REGISTER_COMPONENT(BoxCollider) { type.Inherits<Collider>().Field("size", &BoxCollider::size); }
ENGINE_REGISTER_COMPONENT(SphereCollider) {
  type.Inherits<Collider>().Field("radius", &SphereCollider::radius);
}
ENGINE_REGISTER_COMPONENT(CapsuleCollider) {
  type.Inherits<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height);
}

}  // namespace engine
