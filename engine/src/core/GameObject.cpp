/*
 * Builds game objects from components they own, keeps the active state of a tree of objects up to
 * date, and gives components their way to the scheduler and the type registry. An object has no
 * links to other objects of its own here: parent and children are reached through its Transform.
 * Switching one object therefore walks down the transforms below it, and components read the
 * cached result through their owner.
 */
#include "engine/GameObject.hpp"

#include <atomic>

#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scheduler.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextObjectId{1};
}

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), id_(nextObjectId.fetch_add(1)) {
  auto transform = std::make_unique<Transform>();
  transform->owner_ = this;
  // The raw pointer has to be taken before the move on the next line empties the unique_ptr;
  // components_ keeps the ownership.
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

// The component must not be null: it is dereferenced at once. The returned reference outlives
// later additions, since a growing vector moves the unique_ptrs and not the components. On an
// object that is not live, create has no effect.
Component& GameObject::AddComponent(std::unique_ptr<Component> component, bool create) {
  Component& ref = *component;
  ref.owner_ = this;
  components_.push_back(std::move(component));
  // Objects still being built by the loader are not in the world yet; the
  // world tracks their components when it adopts them.
  if (live_) {
    world_->Track(ref);
    if (create) world_->RunOnCreate(ref);
  }
  return ref;
}

std::vector<GameObject*> GameObject::ChildObjects() const {
  std::vector<GameObject*> out;
  for (Transform* child : transform_->children()) out.push_back(&child->gameObject());
  return out;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

// Goes from the top down because each object reads its parent's cached flag, which must be fresh
// first. A child with activeSelf_ true under an inactive parent gets true && false, so it is
// inactive, yet it comes back by itself once the parent does.
void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_->parent();
  const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy();
  activeInHierarchy_ = activeSelf_ && parentActive;
  for (Transform* child : transform_->children()) child->gameObject().RefreshActiveInHierarchy();
}

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

Component* Component::FindComponent(bool (*match)(const Component&)) const {
  for (const auto& c : owner_->components())
    if (match(*c)) return c.get();
  return nullptr;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return Engine::Get().scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Get().scheduler().Stop(handle); }

void Component::StopAllRoutines() { Engine::Get().scheduler().StopAll(*this); }

void Component::Invoke(std::string_view method, float delaySeconds) {
  Engine::Get().scheduler().Invoke(*this, std::string(method), delaySeconds);
}

std::string Component::TypeName() const {
  if (const TypeInfo* info = TypeRegistry::Instance().Of(*this)) return info->name;
  return detail::TypeNameOf(typeid(*this));
}

}  // namespace engine
