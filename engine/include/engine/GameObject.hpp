// GameObject: a named, tagged node of the scene that holds components.
//
// Every object has a Transform, its first component. Objects belong to the
// World, which owns them; create them with World::CreateObject or
// World::Instantiate, remove them with World::Destroy (at the end of the frame).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Transform;
class World;

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // The object's own flag, and whether it and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }

  // Kept across scene loads (see World::DontDestroyOnLoad).
  bool persistent() const { return persistent_; }
  // Hidden objects are engine-made helpers; Find by name still sees them.
  bool hidden() const { return hidden_; }
  void SetHidden(bool hidden) { hidden_ = hidden; }
  bool destroyed() const { return destroyed_; }
  // A number unique for the life of the process, given at construction.
  std::uint64_t id() const { return id_; }
  // In the world (false while the scene loader is still building it).
  bool live() const { return live_; }

  // Adds a component built in place; its OnCreate runs before this returns.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AddComponent(std::move(component));
    return ref;
  }
  // Adds a built component; its OnCreate runs before this returns unless
  // `create` is false (the scene loader sets fields first, then creates).
  Component& AddComponent(std::unique_ptr<Component> component, bool create = true);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object's component of type T, else the first in its children, depth
  // first; inactive children are searched only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The objects of this object's child transforms.
  std::vector<GameObject*> ChildObjects() const;

 private:
  friend class World;
  friend class Transform;

  void RefreshActiveInHierarchy();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t id_ = 0;
  std::uint64_t adoptOrder_ = 0;  // when it joined the world: the order of find-by-type results
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  bool live_ = false;
};

}  // namespace engine

namespace engine {
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (GameObject* child : ChildObjects())
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
}  // namespace engine
