// NavMesh: where walking agents can go, baked with Recast from the static
// colliders of the world and queried with Detour.
//
// The engine owns one NavMeshWorld. It bakes on an explicit Bake(), and by
// itself on the first query after the static colliders changed (a scene load,
// a static collider created, destroyed or refreshed), so a freshly loaded
// scene is walkable without a call. Boxes bake as boxes, spheres as their
// bounding boxes and capsules as octagonal prisms; the ground is whatever
// static collider has a walkable top. Static colliders of inactive objects,
// disabled ones and triggers are left out; switching one on or off later
// takes an explicit Bake().
//
// With a ContentCache the packed mesh is kept between runs, keyed by the
// geometry it was baked from and the settings: a scene baked once loads its
// mesh from the cache on later starts, and any change to its static
// colliders or to the settings bakes anew.
//
// One tile covers the whole scene: enough for an outdoor level of 150 x 150 m at the
// default cell size. Not here: off-mesh links, area costs, obstacles carved
// at run time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.hpp"

namespace engine {

class ContentCache;
class PhysicsWorld;
struct BakeResult;
namespace navigation {
struct TriangleSoup;
}

struct NavMeshSettings {
  float cellSize = 0.4f;    // horizontal voxel size, m
  float cellHeight = 0.2f;  // vertical voxel size, m
  float agentHeight = 1.8f;
  float agentRadius = 0.4f;
  float agentMaxClimb = 0.4f;   // highest ledge walked up, m
  float agentMaxSlope = 45.0f;  // degrees
};

class NavMeshWorld {
 public:
  // `cache` may be null (bake every time); it must outlive this world.
  explicit NavMeshWorld(PhysicsWorld& physics, ContentCache* cache = nullptr);
  ~NavMeshWorld();
  NavMeshWorld(const NavMeshWorld&) = delete;
  NavMeshWorld& operator=(const NavMeshWorld&) = delete;

  NavMeshSettings settings;

  // Bakes now from the static colliders. Returns false (and logs a warning)
  // when there is nothing walkable; queries then find nothing.
  bool Bake();
  // Bakes when the static colliders changed since the last bake, or takes
  // the mesh a background bake of the same colliders made (waiting for it).
  void EnsureBaked();
  // Starts baking the static colliders as they are on a worker thread, when
  // they changed since the last bake: a level's mesh is made while the
  // loading screen shows and play begins, instead of at the first query.
  // Its result is taken by the next query if the colliders are still the
  // same, and dropped otherwise.
  void BakeInBackground();
  bool baked() const;

  // The point of the mesh nearest to `point` within `maxDistance` (a sphere).
  std::optional<Vector3> NearestPoint(const Vector3& point, float maxDistance);
  // The corners of the shortest path from `from` to `to`, both ends included,
  // each end first snapped to the mesh within `snapDistance`. Empty when an
  // end is off the mesh; when `to` cannot be reached the path ends at the
  // nearest reachable point.
  std::vector<Vector3> FindPath(const Vector3& from, const Vector3& to, float snapDistance = 2.0f);

  // Polygons of the baked mesh (0 before a bake).
  int polygonCount() const;
  // Wall-clock milliseconds the last bake took.
  double lastBakeMilliseconds() const { return lastBakeMs_; }
  // Whether the last bake took its mesh from the cache.
  bool lastBakeFromCache() const { return lastFromCache_; }

 private:
  navigation::TriangleSoup GatherSoup();
  // Bakes the static colliders as they are now; `loadCached` false packs
  // afresh even where the cache holds a mesh (and stores what it packed).
  bool BakeNow(bool loadCached);
  bool Finish(BakeResult&& result, std::uint64_t version);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  PhysicsWorld& physics_;
  ContentCache* cache_;
  std::optional<std::uint64_t> bakedVersion_;
  double lastBakeMs_ = 0.0;
  bool lastFromCache_ = false;
};

// The current engine's navigation mesh, for game code.
struct NavMesh {
  static bool Bake();
  // See NavMeshWorld::NearestPoint.
  static std::optional<Vector3> NearestPoint(const Vector3& point, float maxDistance);
  // See NavMeshWorld::FindPath.
  static std::vector<Vector3> FindPath(const Vector3& from, const Vector3& to);
};

}  // namespace engine
