// Component: a piece of behaviour attached to a GameObject.
//
// Lifecycle, as the engine drives it each frame (see Engine.hpp for the order):
//   OnCreate            once, right after the component is built and (for scene
//                       data) its fields are set; also for inactive objects
//   Start               once, at the start of the first frame in which the
//                       component is enabled and its object active
//   Update              every frame while enabled and active
//   LateFrame           every frame, after all Updates and routine steps
//   GuiPass             on every immediate-mode GUI pass (one or more a frame)
//   OnApplicationFocus  when the application gains (true) or loses focus
//   OnApplicationPause  when the system pauses (true) or resumes the application
//   OnDestroy           once, when the component or its object is destroyed
// Focus, pause and GUI callbacks reach only enabled components of active
// objects; OnDestroy reaches every component whose OnCreate ran.
//
// An exception escaping any callback is logged at error level and the frame
// goes on with the next component.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Routine;
class Transform;
struct RoutineHandle;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Enabled, and the object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  // The first component of type T on the same object, or null.
  template <class T>
  T* GetComponent() const;
  // The first component on the same object that `match` accepts, or null.
  Component* FindComponent(bool (*match)(const Component&)) const;

  // Starts a routine owned by this component. It runs at once up to its first
  // wait, then is resumed by the engine once per frame until it ends, is
  // stopped, or this component is destroyed.
  RoutineHandle StartRoutine(Routine routine);
  // Stops a routine; a handle that already ended is ignored.
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls the registered method `method` (no argument) after `delaySeconds`
  // of scaled time. Calls are not cancelled by later ones.
  void Invoke(std::string_view method, float delaySeconds);

  // The registered type name ("Door"), or the demangled class name for
  // types that are not registered.
  std::string TypeName() const;

  virtual void OnCreate() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateFrame() {}
  virtual void GuiPass() {}
  virtual void OnApplicationFocus(bool /*focus*/) {}
  virtual void OnApplicationPause(bool /*pause*/) {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;

  GameObject* owner_ = nullptr;
  std::uint64_t trackOrder_ = 0;  // when it joined the world, after its object's earlier components
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace engine

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return dynamic_cast<T*>(
      FindComponent([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
}
}  // namespace engine
