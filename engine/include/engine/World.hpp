// World: every live GameObject, and the frame passes over their components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Math.hpp"

namespace engine {

class Scheduler;
class Template;

class World {
 public:
  explicit World(Scheduler& scheduler);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new active root object at the origin.
  GameObject& CreateObject(std::string name);

  // Copies a template at a world position and rotation; the copy's components
  // have run OnCreate when this returns and Start on their first frame.
  GameObject& Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation);

  // Marks the object and its children for destruction at the end of the frame.
  void Destroy(GameObject& object);
  // Marks one component (not a Transform) for destruction at the end of the frame.
  void Destroy(Component& component);
  // Keeps a root object (and its children) across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // The first active object with this name, or null.
  GameObject* Find(std::string_view name) const;
  // The first active object with this tag, or null.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

  // The first component of type T on an active object (any object when
  // `includeInactive`), in creation order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
      for (const auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
      for (const auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    }
    return out;
  }

  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::size_t componentCount() const { return components_.size(); }

  // Frame passes, in the order the engine calls them.
  void StartPass();
  void UpdatePass();
  void LateFramePass();
  void GuiPass();
  void FocusPass(bool focus);
  void PausePass(bool pause);
  // Destroys what was marked during the frame.
  void EndFrame();
  // Destroys every object that is not kept across scene loads, at once.
  void UnloadScene();
  // Destroys everything, at once.
  void Clear();

  // The live object with this id (GameObject::id), or null.
  GameObject* FindById(std::uint64_t id) const;

  // For the scene loader: takes an object built outside the world (its
  // components' OnCreate not yet run) and makes it live.
  GameObject& Adopt(std::unique_ptr<GameObject> object);
  // Called by GameObject when a component joins a live object.
  void Track(Component& component);
  // Runs OnCreate once; an exception is logged like any callback's.
  void RunOnCreate(Component& component);

 private:
  template <class Call>
  void Pass(Call&& call, const char* what);
  // Runs OnDestroy on everything marked, then frees it.
  void DestroyMarked();
  void MarkDestroyed(GameObject& object);

  Scheduler& scheduler_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Every live component in creation order; destroyed slots are null until
  // the end of the frame compacts them.
  std::vector<Component*> components_;
  std::unordered_map<std::uint64_t, GameObject*> byId_;
  bool anyMarked_ = false;
};

}  // namespace engine
