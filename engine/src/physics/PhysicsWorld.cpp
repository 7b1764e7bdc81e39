// The collision world: one Bullet btCollisionWorld (broadphase, narrowphase,
// no dynamics) holding a collision object per collider.
//
// Shapes are rebuilt rather than scaled: Bullet's local scaling of spheres and
// capsules takes one axis only, and our scaled sizes are cheap to recompute.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/Collider.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Physics.hpp"

namespace engine {
namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Farther than anything in a scene; keeps an infinite ray finite for Bullet.
constexpr float kFarthest = 1.0e5f;

// Bullet's capsule takes the distance between the centres of its two caps, not the full height. A
// height of 2 with radius 0.5 gives 1; a height of 0.8 with the same radius would give -0.2, so it
// is held at 0 and the capsule becomes a sphere.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g) {
  switch (g.shape) {
    case ColliderShape::Box: return std::make_unique<btBoxShape>(ToBt(g.halfExtents));
    case ColliderShape::Sphere: return std::make_unique<btSphereShape>(g.radius);
    case ColliderShape::Capsule:
      return std::make_unique<btCapsuleShape>(g.radius, std::max(0.0f, g.height - 2.0f * g.radius));
  }
  return nullptr;
}

// Whether a query may see this collider at all.
bool Visible(const btCollisionObject* object, const GameObject* ignore, bool solidOnly) {
  // The pointer Sync stored on the object. Destroyed or disabled colliders stay in the world until
  // Remove, so they are filtered out here, at query time.
  const auto* collider = static_cast<const Collider*>(object->getUserPointer());
  if (collider == nullptr || collider->destroyed() || !collider->isActiveAndEnabled()) return false;
  if (ignore != nullptr && &collider->gameObject() == ignore) return false;
  return !(solidOnly && collider->isTrigger);
}

// Keeps the closest hit. Rays do report triggers, since the last argument to Visible is false;
// sweeps do not.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const GameObject* ignore)
      : ClosestRayResultCallback(from, to), ignore(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Visible(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore, false);
  }
  const GameObject* ignore;
};

// Closest hit of a moving shape among solid colliders. The two ends must differ, because the
// motion is normalised here; SweepCapsule turns away shorter moves first.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const GameObject* ignore)
      : ClosestConvexResultCallback(from, to), motion((to - from).normalized()), ignore(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Visible(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore, true);
  }
  // Leaving without the base call keeps the stored hit and closest fraction as they were, so a
  // real obstacle can still be recorded. A capsule sliding along X over a floor with normal (0, 1,
  // 0) has a dot product of 0 and passes; falling onto that floor gives -1 and counts as a hit.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btVector3 normal =
        normalInWorldSpace
            ? result.m_hitNormalLocal
            : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // Touching something we move away from (or along) is no obstacle.
    if (normal.dot(motion) > -1e-4f) return btScalar(1.0);
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  btVector3 motion;
  const GameObject* ignore;
};

}  // namespace

struct PhysicsWorld::Impl {
  // What the world holds for one collider. The object points at the shape without owning it, so
  // the shape is declared first and destroyed last.
  struct Entry {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    ColliderGeometry geometry;
    bool read = false;  // its shape has been read once
    // Whether it was static when Sync last updated it. Remove, and an update that finds it no
    // longer static, use this to know that the static set has changed.
    bool countedStatic = false;
  };

  explicit Impl(btCollisionConfiguration& configuration)
      : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}

  // The world keeps pointers to the dispatcher and the broadphase, so both must stay declared
  // before it: built earlier, destroyed later.
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btCollisionWorld world;
  // Entries live on the heap so that the raw pointers in the order list stay valid when the map
  // rehashes.
  std::unordered_map<Collider*, std::unique_ptr<Entry>> entries;
  // Creation order, for deterministic iteration (baking, static lists).
  std::vector<Entry*> order;
};

// Impl needs a finished configuration. The order of the members in the class decides which is
// built first, not the order written here.
PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      impl_(std::make_unique<Impl>(*configuration_)) {}

PhysicsWorld::~PhysicsWorld() {
  // Impl destroys its entries before its world, and Bullet's world touches its remaining objects
  // as it goes, so they are taken out while still alive. A null broadphase handle means the object
  // is not in the world.
  for (Impl::Entry* e : impl_->order)
    if (e->object && e->object->getBroadphaseHandle()) impl_->world.removeCollisionObject(e->object.get());
}

// Drops every registration, so colliders must be added again. The configuration is kept for the
// new world. The counters restart at 0, so a version remembered from before a reset cannot be
// compared with later ones.
void PhysicsWorld::Reset() {
  for (Impl::Entry* e : impl_->order)
    if (e->object && e->object->getBroadphaseHandle()) impl_->world.removeCollisionObject(e->object.get());
  impl_.reset();
  impl_ = std::make_unique<Impl>(*configuration_);
  staticVersion_ = 0;
  updateCount_ = 0;
}

// Only registers the collider; its Bullet object is made by the next Sync. Adding it twice changes
// nothing. The address is kept, so Remove must run before the collider is freed.
void PhysicsWorld::Add(Collider& collider) {
  if (impl_->entries.count(&collider)) return;
  auto entry = std::make_unique<Impl::Entry>();
  entry->collider = &collider;
  impl_->order.push_back(entry.get());
  impl_->entries.emplace(&collider, std::move(entry));
}

void PhysicsWorld::Remove(Collider& collider) {
  auto it = impl_->entries.find(&collider);
  if (it == impl_->entries.end()) return;
  Impl::Entry* e = it->second.get();
  if (e->object && e->object->getBroadphaseHandle()) impl_->world.removeCollisionObject(e->object.get());
  // Losing a static collider changes the static set just as adding one does.
  if (e->countedStatic) ++staticVersion_;
  // Erasing from the map frees the entry, so its raw pointer leaves the list first.
  impl_->order.erase(std::find(impl_->order.begin(), impl_->order.end(), e));
  impl_->entries.erase(it);
}

// Makes the next Sync read the collider again and rebuild its shape, even when it is static or its
// geometry is unchanged.
void PhysicsWorld::Refresh(Collider& collider) {
  auto it = impl_->entries.find(&collider);
  if (it != impl_->entries.end()) it->second->read = false;
}

// Brings Bullet up to date with the colliders. Both queries call it before testing, so they see
// moves made since the last one.
void PhysicsWorld::Sync() {
  for (Impl::Entry* e : impl_->order) {
    Collider& c = *e->collider;
    // Static colliders are read once and then skipped, so moving one goes unnoticed until Refresh
    // is called.
    if (e->read && c.isStatic) continue;
    const ColliderGeometry g = c.Geometry();
    if (e->read && g == e->geometry) continue;

    // A collider that only moved or turned keeps its shape and gets a new transform; a changed
    // size or kind needs a new shape.
    const bool sameShape = e->read && g.shape == e->geometry.shape &&
                           g.halfExtents == e->geometry.halfExtents && g.radius == e->geometry.radius &&
                           g.height == e->geometry.height;
    if (!e->object) {
      e->object = std::make_unique<btCollisionObject>();
      e->object->setUserPointer(&c);
    }
    if (!sameShape) {
      // Assigning the new shape frees the old one, so the object leaves the world until it points
      // at the new shape. It is added again below.
      if (e->object->getBroadphaseHandle()) impl_->world.removeCollisionObject(e->object.get());
      e->shape = MakeShape(g);
      e->object->setCollisionShape(e->shape.get());
    }
    e->object->setWorldTransform(
        btTransform(btQuaternion(g.rotation.x, g.rotation.y, g.rotation.z, g.rotation.w), ToBt(g.center)));
    e->object->setCollisionFlags(c.isStatic ? btCollisionObject::CF_STATIC_OBJECT : 0);
    // An object already in the world needs its bounds updated, or the broadphase would go on
    // looking for it at its old place.
    if (e->object->getBroadphaseHandle())
      impl_->world.updateSingleAabb(e->object.get());
    else
      impl_->world.addCollisionObject(e->object.get());

    // Counts a collider that is static now or was at its last update, so a change from static to
    // moving is noticed too.
    if (c.isStatic || e->countedStatic) ++staticVersion_;
    e->countedStatic = c.isStatic;
    e->geometry = g;
    e->read = true;
    ++updateCount_;
  }
}

// The direction may have any length. A zero direction gives no hit, nor does a distance that is
// zero, negative or NaN.
std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, const GameObject* ignore) {
  const Vector3 dir = Normalized(direction);
  if (glm::length(dir) == 0.0f || !(maxDistance > 0.0f)) return std::nullopt;
  const float length = std::min(maxDistance, kFarthest);
  Sync();
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback callback(from, to, ignore);
  impl_->world.rayTest(from, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.collider = static_cast<Collider*>(callback.m_collisionObject->getUserPointer());
  hit.gameObject = &hit.collider->gameObject();
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = Normalized(FromBt(callback.m_hitNormalWorld));
  // The fraction is a share of the shortened ray: 0.25 of a length of 40 is a distance of 10.
  hit.distance = callback.m_closestHitFraction * length;
  return hit;
}

// Sweeps an upright capsule whose centre goes from one point to the other. The fraction in the
// result is the share of that path covered before contact: 0.25 on a path of 4 means 1 unit.
std::optional<SweepHit> PhysicsWorld::SweepCapsule(float radius, float height, const Vector3& from,
                                                   const Vector3& to, const GameObject* ignore) {
  if (glm::length(to - from) < 1e-6f) return std::nullopt;
  Sync();
  btCapsuleShape shape(radius, std::max(0.0f, height - 2.0f * radius));
  const btTransform start(btQuaternion::getIdentity(), ToBt(from));
  const btTransform end(btQuaternion::getIdentity(), ToBt(to));
  SweepCallback callback(start.getOrigin(), end.getOrigin(), ignore);
  impl_->world.convexSweepTest(&shape, start, end, callback);
  if (!callback.hasHit()) return std::nullopt;
  SweepHit hit;
  hit.collider = static_cast<Collider*>(const_cast<void*>(callback.m_hitCollisionObject->getUserPointer()));
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = Normalized(FromBt(callback.m_hitNormalWorld));
  hit.fraction = callback.m_closestHitFraction;
  return hit;
}

// Reads the colliders themselves rather than Bullet's objects, so it needs no Sync and reflects
// their present flags. The result follows creation order.
std::vector<const Collider*> PhysicsWorld::StaticColliders() const {
  std::vector<const Collider*> out;
  for (const Impl::Entry* e : impl_->order) {
    const Collider& c = *e->collider;
    if (c.isStatic && !c.isTrigger && !c.destroyed() && c.isActiveAndEnabled()) out.push_back(&c);
  }
  return out;
}

// Counts registered colliders, including disabled ones and those Sync has not yet read.
std::size_t PhysicsWorld::colliderCount() const { return impl_->entries.size(); }

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           const GameObject* ignore) {
  return Engine::Get().physics().Raycast(origin, direction, maxDistance, ignore);
}

}  // namespace engine
