// World: every live GameObject, and the frame passes over their components.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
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
  // `includeInactive`), in creation order: objects in the order they joined
  // the world, and an object's components in its own order.
  //
  // Served from an index of live components by their dynamic type, kept as
  // components join and leave, so a query costs the components of the types
  // that are T, not the whole world: the presentation asks every frame.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* first = nullptr;
    ForEachOfType(typeid(T), IsA<T>, includeInactive, [&](Component& c) {
      first = static_cast<T*>(&c);
      return false;
    });
    return first;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachOfType(typeid(T), IsA<T>, includeInactive, [&](Component& c) {
      out.push_back(dynamic_cast<T*>(&c));
      return true;
    });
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

  // How many components of type T the index holds (live and marked for
  // destruction this frame), for tests of the index itself.
  template <class T>
  std::size_t IndexedCount() const {
    std::size_t n = 0;
    for (const auto& [type, bucket] : byType_)
      if (!bucket.empty() && IsA<T>(*bucket.front())) n += bucket.size();
    return n;
  }

 private:
  template <class T>
  static bool IsA(const Component& c) {
    if constexpr (std::is_same_v<T, Component>)
      return true;
    else
      return dynamic_cast<const T*>(&c) != nullptr;
  }
  // Calls `visit` on each live component whose dynamic type is `query` or
  // derives from it (`isA` tells, on one component of a type), in creation
  // order, until it returns false.
  void ForEachOfType(std::type_index query, bool (*isA)(const Component&), bool includeInactive,
                     const std::function<bool(Component&)>& visit) const;
  // The order of find-by-type results: the objects', then the components' own.
  static bool CreatedBefore(const Component* a, const Component* b);
  // Removes from the index every component marked destroyed.
  void UnindexDestroyed();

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
  // Every live component (Transforms too) by its dynamic type, each list in
  // creation order.
  std::unordered_map<std::type_index, std::vector<Component*>> byType_;
  // Whether each exact type is, or derives from, each type asked for.
  mutable std::unordered_map<std::type_index, std::unordered_map<std::type_index, bool>> isA_;
  std::uint64_t nextAdoptOrder_ = 1;
  std::uint64_t nextTrackOrder_ = 1;
  bool anyMarked_ = false;
};

}  // namespace engine
