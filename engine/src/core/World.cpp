/*
 * Owns a scene's objects, keeps lookup lists over them, runs component callbacks and frees what
 * has been destroyed. An object enters through Adopt, which numbers it, indexes it by id and
 * passes its components to Track for the per-type lists and the callback list. Destroying is two
 * steps: the Destroy methods only set flags, which lookups respect at once, and DestroyMarked
 * later runs OnDestroy, clears the raw pointers from the indexes and frees the memory. Callbacks
 * go through Guarded, so one failing component does not end a pass.
 */
#include "engine/World.hpp"

#include <algorithm>
#include <exception>

#include "engine/Component.hpp"
#include "engine/LoadError.hpp"
#include "engine/Log.hpp"
#include "engine/Scheduler.hpp"
#include "engine/Transform.hpp"

namespace engine {
namespace {

// Runs one callback of one component; an exception is logged and swallowed so
// that the frame goes on. Bad authored data (LoadError) still stops the program.
template <class Call>
void Guarded(Component& c, const char* what, Call&& call) {
  try {
    call();
  } catch (const LoadError&) {
    // Must stand before the general handlers: they are tried in order, and catch (...) would
    // swallow this one too.
    throw;
  } catch (const std::exception& e) {
    Log::Error("Exception in " + c.TypeName() + "." + what + " on \"" + c.gameObject().name() +
               "\": " + e.what());
  } catch (...) {
    Log::Error("Unknown exception in " + c.TypeName() + "." + what + " on \"" + c.gameObject().name() +
               "\".");
  }
}

// Only the flag on the topmost ancestor counts, which is where DontDestroyOnLoad puts it, so a
// tree is kept or dropped as a whole.
bool KeptAcrossLoads(const GameObject& object) {
  const Transform* t = &object.transform();
  while (t->parent()) t = t->parent();
  return t->gameObject().persistent();
}

}  // namespace

World::World(Scheduler& scheduler) : scheduler_(scheduler) {}

// Clearing here lets OnDestroy run while the world's lists still exist.
World::~World() { Clear(); }

GameObject& World::CreateObject(std::string name) {
  return Adopt(std::make_unique<GameObject>(*this, std::move(name)));
}

GameObject& World::Adopt(std::unique_ptr<GameObject> object) {
  GameObject& ref = *object;
  ref.world_ = this;
  ref.live_ = true;
  // Has to be set before Track below, whose ordering compares these numbers.
  ref.adoptOrder_ = nextAdoptOrder_++;
  byId_[ref.id_] = &ref;
  // Moving the pointer does not move the object, so ref and the entry in byId_ stay valid.
  objects_.push_back(std::move(object));
  for (const auto& c : ref.components_) Track(*c);
  return ref;
}

// Sorts by the age of the object first, then by the order of tracking. A component tracked 20th on
// object 3 comes before one tracked 12th on object 5.
bool World::CreatedBefore(const Component* a, const Component* b) {
  const std::uint64_t objectA = a->owner_->adoptOrder_, objectB = b->owner_->adoptOrder_;
  return objectA != objectB ? objectA < objectB : a->trackOrder_ < b->trackOrder_;
}

void World::Track(Component& component) {
  // Set before the comparisons below read it; the number is unique, so two components never tie.
  component.trackOrder_ = nextTrackOrder_++;
  // Nearly always the newest of its type; a component added later to an
  // older object goes in among the others of its type.
  std::vector<Component*>& bucket = byType_[typeid(component)];
  if (bucket.empty() || CreatedBefore(bucket.back(), &component))
    bucket.push_back(&component);
  else
    bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), &component, CreatedBefore), &component);

  // Transforms have no callbacks; keeping them out makes every pass shorter.
  if (dynamic_cast<Transform*>(&component)) return;
  // This list is in tracking order, unlike the type lists: a component added late to an old object
  // gets its callbacks after those tracked earlier.
  components_.push_back(&component);
}

// Visits the components that satisfy isA in creation order until visit returns false. The isA test
// runs once per pair of query and concrete type; its answer is kept in isA_ for later calls.
void World::ForEachOfType(std::type_index query, bool (*isA)(const Component&), bool includeInactive,
                          const std::function<bool(Component&)>& visit) const {
  auto usable = [&](const Component* c) {
    return !c->destroyed_ && !c->owner_->destroyed_ && (includeInactive || c->owner_->activeInHierarchy());
  };
  // The lists of the types that are `query`; one in nearly every case.
  const std::vector<Component*>* lists[8];
  std::vector<const std::vector<Component*>*> more;
  std::size_t count = 0;
  auto& known = isA_[query];
  for (const auto& [type, bucket] : byType_) {
    // An empty list has no component to put the question to, so its type is left undecided for
    // now.
    if (bucket.empty()) continue;
    auto it = known.find(type);
    // A list holds one exact type, so the answer for its first component holds for the rest.
    if (it == known.end()) it = known.emplace(type, isA(*bucket.front())).first;
    if (!it->second) continue;
    // The first eight lists fit in the fixed array, so the usual query allocates nothing here.
    if (count < std::size(lists))
      lists[count] = &bucket;
    else
      more.push_back(&bucket);
    ++count;
  }
  // A single list is already in creation order and needs neither copy nor sort.
  if (count == 1) {
    for (Component* c : *lists[0])
      if (usable(c) && !visit(*c)) return;
    return;
  }
  // Several types: merge them into creation order.
  std::vector<Component*> merged;
  // count includes the lists that went to more, so it is capped: with 10 matches, 8 come from the
  // array and 2 from more.
  for (std::size_t i = 0; i < std::min(count, std::size(lists)); ++i)
    merged.insert(merged.end(), lists[i]->begin(), lists[i]->end());
  for (const auto* bucket : more) merged.insert(merged.end(), bucket->begin(), bucket->end());
  std::sort(merged.begin(), merged.end(), CreatedBefore);
  for (Component* c : merged)
    if (usable(c) && !visit(*c)) return;
}

// Reads the owner's flag, so components and owners must still be allocated. Erasing keeps the
// remaining order, which the binary search in Track depends on.
void World::UnindexDestroyed() {
  for (auto& [type, bucket] : byType_)
    std::erase_if(bucket, [](const Component* c) { return c->destroyed_ || c->owner_->destroyed_; });
}

void World::RunOnCreate(Component& component) {
  if (component.created_) return;
  // Set before the call, so OnCreate runs once even if it throws or leads back here. The flag also
  // decides whether Start and OnDestroy may run.
  component.created_ = true;
  Guarded(component, "OnCreate", [&] { component.OnCreate(); });
}

GameObject* World::FindById(std::uint64_t id) const {
  auto it = byId_.find(id);
  // A marked object stays in byId_ until DestroyMarked, but already counts as gone.
  return it == byId_.end() || it->second->destroyed() ? nullptr : it->second;
}

// Flags the object, its components and everything below it, freeing nothing. An object already
// marked returns at once.
void World::MarkDestroyed(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  for (const auto& c : object.components_) c->destroyed_ = true;
  for (Transform* child : object.transform().children()) MarkDestroyed(child->gameObject());
  anyMarked_ = true;
}

void World::Destroy(GameObject& object) { MarkDestroyed(object); }

void World::Destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    Log::Error("A Transform cannot be destroyed on its own; destroy its object \"" +
               component.gameObject().name() + "\".");
    return;
  }
  component.destroyed_ = true;
  anyMarked_ = true;
}

void World::DontDestroyOnLoad(GameObject& object) {
  Transform& root = object.transform().root();
  root.gameObject().persistent_ = true;
}

// Scans in order of adoption, so among equal names the oldest active object wins.
GameObject* World::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->destroyed() && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  return out;
}

template <class Call>
void World::Pass(Call&& call, const char* what) {
  // Components added during the pass wait for the next frame.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // Slots are null while DestroyMarked runs its callbacks. Requiring started_ means that Start
    // comes before any of these callbacks.
    if (c == nullptr || !c->started_ || !c->isActiveAndEnabled()) continue;
    Guarded(*c, what, [&] { call(*c); });
  }
}

void World::StartPass() {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // An inactive component is passed over without being marked as started, so a later pass starts
    // it once it is active.
    if (c == nullptr || c->started_ || !c->created_ || !c->isActiveAndEnabled()) continue;
    // Set first, so a Start that throws is not repeated every frame.
    c->started_ = true;
    Guarded(*c, "Start", [&] { c->Start(); });
  }
}

void World::UpdatePass() {
  Pass([](Component& c) { c.Update(); }, "Update");
}
void World::LateFramePass() {
  Pass([](Component& c) { c.LateFrame(); }, "LateFrame");
}
void World::GuiPass() {
  Pass([](Component& c) { c.GuiPass(); }, "GuiPass");
}
void World::FocusPass(bool focus) {
  Pass([focus](Component& c) { c.OnApplicationFocus(focus); }, "OnApplicationFocus");
}
void World::PausePass(bool pause) {
  Pass([pause](Component& c) { c.OnApplicationPause(pause); }, "OnApplicationPause");
}

void World::EndFrame() {
  if (anyMarked_) DestroyMarked();
}

void World::DestroyMarked() {
  // OnDestroy may destroy more; keep going until nothing new is marked.
  while (anyMarked_) {
    anyMarked_ = false;
    std::vector<Component*> dying;
    for (auto& slot : components_) {
      if (slot != nullptr && slot->destroyed_) {
        // Collected before any callback runs, since OnDestroy may add components and reallocate
        // the list.
        dying.push_back(slot);
        slot = nullptr;
      }
    }
    for (Component* c : dying)
      if (c->created_) Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
    scheduler_.PurgeDestroyed();

    std::erase(components_, nullptr);
    // Before anything is freed: the index reads the flags.
    UnindexDestroyed();

    // Free the destroyed components of live objects, then the destroyed objects.
    for (const auto& o : objects_) {
      // A destroyed object takes its components with it when it is freed below.
      if (o->destroyed_) continue;
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
    for (const auto& o : objects_) {
      if (!o->destroyed_) continue;
      Transform* parent = o->transform().parent();
      // A surviving parent holds a plain pointer to the child's Transform, which must go before
      // the child is freed. This needs parents still allocated, so freeing waits for the loop to
      // end.
      if (parent && !parent->gameObject().destroyed_) std::erase(parent->children_, &o->transform());
      byId_.erase(o->id_);
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
  }
}

void World::UnloadScene() {
  for (const auto& o : objects_)
    if (!o->destroyed_ && !KeptAcrossLoads(*o)) MarkDestroyed(*o);
  DestroyMarked();
}

// Unlike UnloadScene, this also takes the objects marked as persistent.
void World::Clear() {
  for (const auto& o : objects_) MarkDestroyed(*o);
  DestroyMarked();
}

}  // namespace engine
