/*
 * Stores position, rotation and scale relative to the parent and works out world values by walking
 * up the parents on each call. Nothing is cached, so a moved parent shows at once in all its
 * descendants.
 */
#include "engine/Transform.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.hpp"
#include "engine/Log.hpp"

namespace engine {

// Scale applies first, then rotation, then translation: with scale 2 and position (5, 0, 0),
// unrotated, the point (1, 0, 0) lands on (7, 0, 0).
glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::WorldMatrix() const {
  return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

// An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
Vector3 Transform::position() const {
  return parent_ ? Vector3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

Quaternion Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? Vector3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(p, 1.0f)) : p;
}

void Transform::SetRotation(const Quaternion& r) {
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : glm::normalize(r);
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 dir = target - position();
  if (glm::length(dir) <= 1e-5f) return;  // looking at itself: keep the rotation
  SetRotation(LookRotation(dir, worldUp));
}

// Multiplying on the right turns about the object's own axes, not the parent's.
void Transform::Rotate(const Vector3& degrees) { SetLocalRotation(localRotation_ * FromEuler(degrees)); }

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(WorldMatrix() * glm::vec4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

// A null parent makes this a root. The walk up from the new parent refuses a cycle, which would
// make the recursive world functions endless.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* t = parent; t != nullptr; t = t->parent_) {
    if (t == this) {
      Log::Error("Cannot parent \"" + gameObject().name() + "\" under its own child \"" +
                 parent->gameObject().name() + "\".");
      return;
    }
  }
  // Read before the link changes, as both depend on the old parent. Scale is not adjusted, so the
  // world size may change.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  // The new parent may be inactive, or the old one may have been.
  gameObject().RefreshActiveInHierarchy();
}

// Looks at direct children only and returns the first match.
Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : children_)
    if (child->gameObject().name() == name) return child;
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace engine
