// Transform: position, rotation and scale of a GameObject, relative to its
// parent, and the parent-child hierarchy.
//
// World values are computed from the parent chain when asked; setting a world
// value stores the matching local one.
#pragma once

#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

class Transform final : public Component {
 public:
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quaternion& r) { localRotation_ = glm::normalize(r); }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }

  Vector3 position() const;
  Quaternion rotation() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& r);

  // World rotation as Euler angles in degrees.
  Vector3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(FromEuler(degrees)); }

  Vector3 forward() const { return rotation() * kForward; }
  Vector3 up() const { return rotation() * kUp; }
  Vector3 right() const { return rotation() * kRight; }

  // Turns so that forward points at `target` (world space).
  void LookAt(const Vector3& target, const Vector3& worldUp = kUp);
  // Rotates by Euler angles in degrees, about the local axes.
  void Rotate(const Vector3& degrees);
  // Moves by `delta` in world space.
  void Translate(const Vector3& delta) { SetPosition(position() + delta); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

  Transform* parent() const { return parent_; }
  // Re-parents; with `worldPositionStays` the world pose is kept. A null
  // parent makes the object a root. Making an object its own ancestor is
  // refused (logged) and changes nothing.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  // The direct child with this name, or null.
  Transform* Find(std::string_view name) const;
  Transform& root();

 private:
  friend class GameObject;
  friend class World;

  glm::mat4 LocalMatrix() const;
  glm::mat4 WorldMatrix() const;

  Vector3 localPosition_{0.0f};
  Quaternion localRotation_ = IdentityRotation();
  Vector3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
