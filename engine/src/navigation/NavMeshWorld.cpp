// Baking follows Recast's single-tile pipeline: rasterise the solids into a
// voxel heightfield, keep the spans an agent fits on, erode by its radius,
// split into regions (watershed), trace contours and build polygons, then
// pack them for Detour.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <span>
#include <string>
#include <system_error>

#include "engine/Collider.hpp"
#include "engine/ContentCache.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Physics.hpp"
#include "engine/WorkerThreads.hpp"
#include "navigation/NavGeometry.hpp"
#include "navigation/NavMeshData.hpp"

namespace engine {
namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxQueryNodes = 4096;
// Part of every cached mesh's key: raise it whenever the bake below changes
// what it makes from the same geometry and settings.
constexpr int kBakeVersion = 1;

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

using Heightfield = Owned<rcHeightfield, rcFreeHeightField>;
using CompactHeightfield = Owned<rcCompactHeightfield, rcFreeCompactHeightfield>;
using ContourSet = Owned<rcContourSet, rcFreeContourSet>;
using PolyMesh = Owned<rcPolyMesh, rcFreePolyMesh>;
using PolyMeshDetail = Owned<rcPolyMeshDetail, rcFreePolyMeshDetail>;
using DetourMesh = Owned<dtNavMesh, dtFreeNavMesh>;
using DetourQuery = Owned<dtNavMeshQuery, dtFreeNavMeshQuery>;

Vector3 FromRc(const float* v) { return {v[0], v[1], v[2]}; }

// Recast rounds walkable surfaces up to whole cells, so the mesh rides up to a
// cell or two above the ground; points handed out are dropped onto the static
// surface right below when there is one that close.
Vector3 OntoGround(PhysicsWorld& physics, const Vector3& p, float cellHeight) {
  const float above = 0.05f;
  const auto hit =
      physics.Raycast(p + Vector3(0.0f, above, 0.0f), Vector3(0.0f, -1.0f, 0.0f), above + 2.5f * cellHeight);
  if (!hit || !hit->collider->isStatic || hit->collider->isTrigger) return p;
  return {p.x, hit->point.y, p.z};
}

}  // namespace

// What a bake made: Detour's packed mesh (made or taken from the cache), or
// why there is none. Made on any thread; opened on the engine's.
struct BakeResult {
  bool ok = false;
  bool fromCache = false;
  std::string why;
  std::vector<std::uint8_t> packed;
  int polygons = 0;
  double milliseconds = 0.0;
};

struct NavMeshWorld::Impl {
  DetourMesh mesh;
  DetourQuery query;
  dtQueryFilter filter;
  int polygons = 0;
  // A bake on a worker thread, of the static colliders at pendingVersion.
  std::future<BakeResult> pending;
  std::uint64_t pendingVersion = 0;

  // Takes a mesh packed by an earlier Build; false (and no mesh) when Detour
  // refuses it.
  bool Adopt(std::span<const std::uint8_t> packed, int polygonCount);
  bool Open(unsigned char* data, int size);
  dtPolyRef Nearest(const Vector3& point, const Vector3& extents, Vector3& nearest) const;
};

namespace {

// Fills every column inside each box with one solid span, merged with the
// spans its faces left (the top keeps its walkable flag).
void FillBoxes(rcContext& ctx, const navigation::TriangleSoup& soup, const rcConfig& cfg,
               rcHeightfield& solid) {
  for (const auto& box : soup.boxes) {
    Vector3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
    for (int i = 0; i < 8; ++i) {
      const Vector3 local((i & 1) ? box.half.x : -box.half.x, (i & 2) ? box.half.y : -box.half.y,
                          (i & 4) ? box.half.z : -box.half.z);
      const Vector3 corner = box.center + box.rotation * local;
      low = glm::min(low, corner);
      high = glm::max(high, corner);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor((low.x - cfg.bmin[0]) / cfg.cs)));
    const int x1 = std::min(cfg.width - 1, static_cast<int>(std::floor((high.x - cfg.bmin[0]) / cfg.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((low.z - cfg.bmin[2]) / cfg.cs)));
    const int z1 = std::min(cfg.height - 1, static_cast<int>(std::floor((high.z - cfg.bmin[2]) / cfg.cs)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        float bottom = 0.0f, top = 0.0f;
        const float cx = cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs;
        const float cz = cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs;
        if (!box.VerticalExtent(cx, cz, bottom, top)) continue;
        const float spanMin = std::floor((bottom - cfg.bmin[1]) / cfg.ch);
        // One cell short of the top, so the span the top face rasterised
        // stays the column's surface.
        const float spanMax = std::floor((top - cfg.bmin[1]) / cfg.ch) - 1.0f;
        if (spanMax <= spanMin) continue;
        const auto clampSpan = [](float v) {
          return static_cast<unsigned short>(std::clamp(v, 0.0f, static_cast<float>(RC_SPAN_MAX_HEIGHT)));
        };
        rcAddSpan(&ctx, solid, x, z, clampSpan(spanMin), clampSpan(spanMax), RC_NULL_AREA, cfg.walkableClimb);
      }
    }
  }
}

}  // namespace

namespace {

// Recast's settings for an agent of `s` over the soup's bounds.
rcConfig ConfigFor(const navigation::TriangleSoup& soup, const NavMeshSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = 1.0f * cfg.ch;
  rcCalcBounds(soup.vertices.data(), soup.vertexCount(), cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

// The soup's solid cells: its triangles rasterised (the walkable ones
// marked), its boxes filled, and the spans an agent cannot stand on left
// unwalkable; null with `why` on failure.
Heightfield Voxelise(rcContext& ctx, const navigation::TriangleSoup& soup, const rcConfig& cfg,
                     std::string& why) {
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return why = "out of memory for the heightfield", nullptr;
  std::vector<unsigned char> areas(static_cast<std::size_t>(soup.triangleCount()), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.vertices.data(), soup.vertexCount(),
                          soup.triangles.data(), soup.triangleCount(), areas.data());
  if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), soup.vertexCount(), soup.triangles.data(),
                            areas.data(), soup.triangleCount(), *solid, cfg.walkableClimb))
    return why = "rasterising failed", nullptr;
  FillBoxes(ctx, soup, cfg, *solid);
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  return solid;
}

// The open space above the solid cells (freed once compacted), shrunk by
// the agent's radius and parted into regions; null with `why` on failure.
CompactHeightfield Regions(rcContext& ctx, const rcConfig& cfg, Heightfield solid, std::string& why) {
  CompactHeightfield compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
    return why = "building the compact heightfield failed", nullptr;
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) || !rcBuildDistanceField(&ctx, *compact) ||
      !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return why = "building regions failed", nullptr;
  return compact;
}

// The regions' outlines as polygons, with the detail mesh of their heights,
// every walkable polygon flagged for walking; false with `why` on failure or
// when nothing is walkable.
bool Polygons(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& compact, PolyMesh& poly,
              PolyMeshDetail& detail, std::string& why) {
  ContourSet contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return why = "tracing contours failed", false;
  poly.reset(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
    return why = "building polygons failed", false;
  detail.reset(rcAllocPolyMeshDetail());
  if (!detail ||
      !rcBuildPolyMeshDetail(&ctx, *poly, compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return why = "building the detail mesh failed", false;
  if (poly->npolys == 0) return why = "nothing walkable", false;
  for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  return true;
}

// What Detour packs its mesh from: the polygons, their detail, and the agent.
dtNavMeshCreateParams ParamsFor(const rcPolyMesh& poly, const rcPolyMeshDetail& detail, const rcConfig& cfg,
                                const NavMeshSettings& s) {
  dtNavMeshCreateParams params{};
  params.verts = poly.verts;
  params.vertCount = poly.nverts;
  params.polys = poly.polys;
  params.polyAreas = poly.areas;
  params.polyFlags = poly.flags;
  params.polyCount = poly.npolys;
  params.nvp = poly.nvp;
  params.detailMeshes = detail.meshes;
  params.detailVerts = detail.verts;
  params.detailVertsCount = detail.nverts;
  params.detailTris = detail.tris;
  params.detailTriCount = detail.ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, poly.bmin);
  rcVcopy(params.bmax, poly.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  return params;
}

// Packs the Detour mesh of a triangle soup into `packed`; false with `why` on
// failure. Touches nothing shared: any thread may run it.
bool PackMesh(const navigation::TriangleSoup& soup, const NavMeshSettings& s, std::string& why,
              std::vector<std::uint8_t>& packed, int& polygonCount) {
  if (soup.triangleCount() == 0) return why = "no static colliders", false;
  const rcConfig cfg = ConfigFor(soup, s);
  rcContext ctx(false);
  Heightfield solid = Voxelise(ctx, soup, cfg, why);
  if (!solid) return false;
  CompactHeightfield compact = Regions(ctx, cfg, std::move(solid), why);
  if (!compact) return false;
  PolyMesh poly;
  PolyMeshDetail detail;
  if (!Polygons(ctx, cfg, *compact, poly, detail, why)) return false;

  dtNavMeshCreateParams params = ParamsFor(*poly, *detail, cfg, s);
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size))
    return why = "packing the mesh failed (too many vertices?)", false;
  packed.assign(data, data + size);
  dtFree(data);
  polygonCount = poly->npolys;
  return true;
}

}  // namespace

// Takes ownership of `data` (from dtAlloc) whatever happens.
bool NavMeshWorld::Impl::Open(unsigned char* data, int size) {
  mesh.reset(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    mesh.reset();
    return false;
  }
  query.reset(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) {
    mesh.reset();
    query.reset();
    return false;
  }
  filter.setIncludeFlags(kWalkFlag);
  return true;
}

bool NavMeshWorld::Impl::Adopt(std::span<const std::uint8_t> packed, int polygonCount) {
  mesh.reset();
  query.reset();
  polygons = 0;
  if (packed.empty() || polygonCount <= 0) return false;
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(packed.size()), DT_ALLOC_PERM));
  if (data == nullptr) return false;
  std::memcpy(data, packed.data(), packed.size());
  if (!Open(data, static_cast<int>(packed.size()))) return false;
  polygons = polygonCount;
  return true;
}

dtPolyRef NavMeshWorld::Impl::Nearest(const Vector3& point, const Vector3& extents, Vector3& nearest) const {
  if (!query) return 0;
  dtPolyRef ref = 0;
  float out[3];
  if (dtStatusFailed(query->findNearestPoly(&point.x, &extents.x, &filter, &ref, out)) || ref == 0) return 0;
  nearest = FromRc(out);
  return ref;
}

namespace {

// Everything a bake depends on, as the cache's key: the bake's version,
// Detour's data version, the settings (floats exactly, in hex) and the
// geometry (its sizes and a hash of every number in it).
std::string BakeKey(const navigation::TriangleSoup& soup, const NavMeshSettings& s) {
  auto bytesOf = [](const auto& v) {
    return std::span(reinterpret_cast<const std::uint8_t*>(v.data()), v.size() * sizeof(v[0]));
  };
  std::uint64_t geometry = ContentHash(bytesOf(soup.vertices));
  geometry = ContentHash(bytesOf(soup.triangles), geometry);
  for (const auto& box : soup.boxes) {
    const float numbers[] = {box.center.x,   box.center.y,   box.center.z, box.rotation.w, box.rotation.x,
                             box.rotation.y, box.rotation.z, box.half.x,   box.half.y,     box.half.z};
    geometry =
        ContentHash(std::span(reinterpret_cast<const std::uint8_t*>(numbers), sizeof numbers), geometry);
  }
  char key[512];
  std::snprintf(key, sizeof key,
                "navmesh bake %d detour %d cell %a %a agent %a %a %a %a geometry %d %d %zu %016llx",
                kBakeVersion, DT_NAVMESH_VERSION, s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius,
                s.agentMaxClimb, s.agentMaxSlope, soup.vertexCount(), soup.triangleCount(), soup.boxes.size(),
                static_cast<unsigned long long>(geometry));
  return key;
}

constexpr const char* kCacheEntry = "navmesh";
// A cached entry is the polygon count (4 bytes) and then Detour's data: a
// single tile indexes at most 65535 vertices, which keeps a real one to a few
// megabytes.
constexpr std::size_t kMaxCachedMeshBytes = std::size_t{64} << 20;

// Empty when a cached entry holds a mesh Detour may open, else what is wrong.
std::string CachedMeshFault(std::span<const std::uint8_t> entry) {
  if (entry.size() <= sizeof(std::int32_t)) return "too short";
  std::string fault = navigation::NavMeshDataFault(entry.subspan(sizeof(std::int32_t)));
  if (!fault.empty()) return fault;
  std::int32_t polygons = 0;
  std::memcpy(&polygons, entry.data(), sizeof polygons);
  dtMeshHeader header;
  std::memcpy(&header, entry.data() + sizeof polygons, sizeof header);
  if (polygons != header.polyCount) return "a polygon count unlike the mesh's";
  return {};
}

// Takes the mesh from the cache or packs it, storing what it packed. Any
// thread may run it: it reads only its arguments, and the cache is thread safe.
BakeResult BakeSoup(const navigation::TriangleSoup& soup, const NavMeshSettings& s, ContentCache* cache,
                    bool loadCached = true) {
  const auto began = std::chrono::steady_clock::now();
  BakeResult r;
  std::string key;
  if (cache != nullptr && cache->enabled() && soup.triangleCount() > 0) {
    key = BakeKey(soup, s);
    auto cached = loadCached ? cache->Load(kCacheEntry, key, kMaxCachedMeshBytes) : std::nullopt;
    if (cached) {
      if (const std::string fault = CachedMeshFault(*cached); !fault.empty()) {
        cache->Reject(kCacheEntry, "is no mesh to open: " + fault);
      } else {
        std::memcpy(&r.polygons, cached->data(), sizeof(std::int32_t));
        r.packed.assign(cached->begin() + 4, cached->end());
        r.ok = r.fromCache = true;
      }
    }
  }
  if (!r.fromCache) {
    r.ok = PackMesh(soup, s, r.why, r.packed, r.polygons);
    if (r.ok && !key.empty()) {
      std::vector<std::uint8_t> entry(4 + r.packed.size());
      const std::int32_t polygons = r.polygons;
      std::memcpy(entry.data(), &polygons, sizeof polygons);
      std::memcpy(entry.data() + 4, r.packed.data(), r.packed.size());
      cache->Store(kCacheEntry, key, entry);
    }
  }
  r.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  return r;
}

}  // namespace

NavMeshWorld::NavMeshWorld(PhysicsWorld& physics, ContentCache* cache)
    : impl_(std::make_unique<Impl>()), physics_(physics), cache_(cache) {}
// A bake still running on its worker is waited for (the future's destructor).
NavMeshWorld::~NavMeshWorld() = default;

navigation::TriangleSoup NavMeshWorld::GatherSoup() {
  physics_.Sync();
  navigation::TriangleSoup soup;
  for (const Collider* c : physics_.StaticColliders()) navigation::AddSolid(soup, c->Geometry());
  return soup;
}

bool NavMeshWorld::Bake() {
  // An explicit bake wants the colliders as they are now, not a bake begun earlier.
  if (impl_->pending.valid()) impl_->pending.get();
  return BakeNow(true);
}

bool NavMeshWorld::BakeNow(bool loadCached) {
  const navigation::TriangleSoup soup = GatherSoup();
  return Finish(BakeSoup(soup, settings, cache_, loadCached), physics_.staticVersion());
}

bool NavMeshWorld::Finish(BakeResult&& r, std::uint64_t version) {
  const bool ok = r.ok && impl_->Adopt(r.packed, r.polygons);
  // A cached mesh Detour will not open (past the checks above) is made afresh
  // and replaces the entry.
  if (r.ok && !ok && r.fromCache) {
    cache_->Reject(kCacheEntry, "is a mesh Detour refuses");
    return BakeNow(false);
  }
  lastFromCache_ = ok && r.fromCache;
  bakedVersion_ = version;
  lastBakeMs_ = r.milliseconds;
  if (!ok) {
    if (r.why.empty()) r.why = "initialising the mesh or its query failed";
    Log::Warning("NavMesh: nothing to walk on (" + r.why + ").");
  }
  return ok;
}

void NavMeshWorld::BakeInBackground() {
  physics_.Sync();
  const std::uint64_t version = physics_.staticVersion();
  if (bakedVersion_ == version || (impl_->pending.valid() && impl_->pendingVersion == version)) return;
  navigation::TriangleSoup soup = GatherSoup();
  if (soup.triangleCount() == 0) return;  // nothing to bake: the first query says so
  // A bake of older colliders still running is waited for as it is replaced.
  impl_->pendingVersion = version;
  if (!kWorkerThreads) {
    impl_->pending = {};  // the first query bakes
    return;
  }
  try {
    impl_->pending = std::async(std::launch::async, [soup = std::move(soup), s = settings, cache = cache_] {
      return BakeSoup(soup, s, cache);
    });
  } catch (const std::system_error&) {
    // No threads here (a browser build without them): the first query bakes.
    impl_->pending = {};
  }
}

void NavMeshWorld::EnsureBaked() {
  physics_.Sync();
  const std::uint64_t version = physics_.staticVersion();
  if (impl_->pending.valid()) {
    BakeResult r = impl_->pending.get();
    if (impl_->pendingVersion == version) {
      Finish(std::move(r), version);
      return;
    }
  }
  if (bakedVersion_ != version) Bake();
}

bool NavMeshWorld::baked() const { return impl_->mesh != nullptr; }
int NavMeshWorld::polygonCount() const { return impl_->polygons; }

std::optional<Vector3> NavMeshWorld::NearestPoint(const Vector3& point, float maxDistance) {
  if (!(maxDistance >= 0.0f)) return std::nullopt;
  EnsureBaked();
  Vector3 nearest;
  if (!impl_->Nearest(point, Vector3(maxDistance), nearest)) return std::nullopt;
  nearest = OntoGround(physics_, nearest, settings.cellHeight);
  if (glm::distance(nearest, point) > maxDistance) return std::nullopt;
  return nearest;
}

std::vector<Vector3> NavMeshWorld::FindPath(const Vector3& from, const Vector3& to, float snapDistance) {
  EnsureBaked();
  Vector3 start, end;
  const Vector3 extents(snapDistance);
  const dtPolyRef startRef = impl_->Nearest(from, extents, start);
  const dtPolyRef endRef = impl_->Nearest(to, extents, end);
  if (!startRef || !endRef) return {};

  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int polyCount = 0;
  if (dtStatusFailed(impl_->query->findPath(startRef, endRef, &start.x, &end.x, &impl_->filter, polys.data(),
                                            &polyCount, kMaxPathPolys)) ||
      polyCount == 0)
    return {};
  if (polys[polyCount - 1] != endRef) {
    // Unreachable: head for the point of the last polygon nearest the goal.
    impl_->query->closestPointOnPoly(polys[polyCount - 1], &to.x, &end.x, nullptr);
  }
  std::vector<float> corners(3 * kMaxPathPolys);
  int cornerCount = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(&start.x, &end.x, polys.data(), polyCount, corners.data(),
                                                    nullptr, nullptr, &cornerCount, kMaxPathPolys)))
    return {};
  std::vector<Vector3> path;
  for (int i = 0; i < cornerCount; ++i)
    path.push_back(OntoGround(physics_, FromRc(&corners[3 * i]), settings.cellHeight));
  return path;
}

bool NavMesh::Bake() { return Engine::Get().navMesh().Bake(); }

std::optional<Vector3> NavMesh::NearestPoint(const Vector3& point, float maxDistance) {
  return Engine::Get().navMesh().NearestPoint(point, maxDistance);
}

std::vector<Vector3> NavMesh::FindPath(const Vector3& from, const Vector3& to) {
  return Engine::Get().navMesh().FindPath(from, to);
}

}  // namespace engine
