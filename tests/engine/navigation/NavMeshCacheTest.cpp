/*
 * Checks that a baked navigation mesh is stored in the content cache, taken from there by a later
 * engine with the same world and settings, and baked anew when the entry does not fit or does not
 * hold up. Each test acts out several program starts that share one cache directory: the first
 * fills it, the test may then alter the entry on disk, and a later start shows by fromCache and by
 * its path which way it went. Where a reference mesh is needed, it is baked in a separate empty
 * directory.
 */
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>

#include "common/CacheEntries.hpp"
#include "common/EngineFixture.hpp"
#include "engine/Collider.hpp"
#include "engine/ContentCache.hpp"
#include "engine/Engine.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::BoxCollider;
using engine::Vector3;
using testing_support::LogCapture;
using testing_support::TempDir;

// One start of the program: an engine with the cache in `cacheDir` and a
// ground with a wall on it, whose wall may be moved.
struct Start {
  explicit Start(const std::filesystem::path& cacheDir, float wallX = 0.0f,
                 std::optional<engine::NavMeshSettings> settings = std::nullopt)
      : engine(Options(cacheDir)) {
    // Set before any bake, since the settings help decide whether a cached entry fits.
    if (settings) engine.navMesh().settings = *settings;
    Box({0, -0.5f, 0}, {40, 1, 40});
    Box({wallX, 1.5f, 0}, {1, 3, 20});
  }
  static engine::EngineOptions Options(const std::filesystem::path& cacheDir) {
    engine::EngineOptions o;
    o.seed = 1;
    o.cacheDir = cacheDir;
    return o;
  }
  void Box(Vector3 position, Vector3 size) {
    auto& o = engine.world().CreateObject("box");
    o.transform().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isStatic = true;
  }
  // Bakes (as the first query would) and says where the path across the wall goes.
  std::vector<Vector3> Bake() {
    engine.navMesh().EnsureBaked();
    return engine.navMesh().FindPath({-5, 0, 0}, {5, 0, 0});
  }
  bool fromCache() { return engine.navMesh().lastBakeFromCache(); }

  engine::Engine engine;
};

TEST(NavMeshCache, ALaterStartTakesTheSameMeshFromTheCache) {
  TempDir dir;
  Start first(dir.path);
  const auto baked = first.Bake();
  ASSERT_GE(baked.size(), 3u) << "the path goes round the wall";
  EXPECT_FALSE(first.fromCache());

  Start second(dir.path);
  const auto cached = second.Bake();
  EXPECT_TRUE(second.fromCache());
  EXPECT_EQ(second.engine.navMesh().polygonCount(), first.engine.navMesh().polygonCount());
  ASSERT_EQ(cached.size(), baked.size());
  // Compared exactly, without a tolerance: the cached mesh has to yield the very same corners.
  for (std::size_t i = 0; i < baked.size(); ++i) EXPECT_EQ(cached[i], baked[i]) << "corner " << i;
}

TEST(NavMeshCache, OtherGeometryOrSettingsOrADamagedEntryBakeAnew) {
  engine::NavMeshSettings finer;
  finer.cellSize = 0.3f;
  struct Case {
    const char* what;
    float wallX;
    std::optional<engine::NavMeshSettings> settings;
    bool damage;
  };
  const Case cases[] = {
      {"the wall moved", 3.0f, std::nullopt, false},
      {"a finer cell size", 0.0f, finer, false},
      {"the entry was damaged", 0.0f, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A temporary Start: its engine is gone by the end of the line, leaving behind the entry that
    // the later starts meet.
    Start(dir.path).Bake();
    if (c.damage) {
      const auto file = engine::ContentCache(dir.path).EntryPath("navmesh");
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      // Overwrites a single byte 64 bytes before the end, so the entry keeps its length.
      f.seekp(-64, std::ios::end);
      f.put('\x5a');
    }
    Start changed(dir.path, c.wallX, c.settings);
    const auto path = changed.Bake();
    // In the damage case the wall and settings equal those of the first start, so nothing but the
    // changed byte can cause the bake.
    EXPECT_FALSE(changed.fromCache());
    ASSERT_FALSE(path.empty());
    // The mesh is the one this start's world and settings make.
    TempDir clean;
    // Its directory is empty, so this mesh comes from a bake and not from a cached entry.
    Start reference(clean.path, c.wallX, c.settings);
    EXPECT_EQ(path, reference.Bake());
    EXPECT_EQ(changed.engine.navMesh().polygonCount(), reference.engine.navMesh().polygonCount());
    // ...and it replaced the entry: the next start with the same world takes it.
    Start again(dir.path, c.wallX, c.settings);
    again.Bake();
    EXPECT_TRUE(again.fromCache());
  }
}

}  // namespace

namespace {

// The cached mesh of a start, to be rewritten as an attacker could: the entry
// holds the polygon count (4 bytes), then Detour's data, laid out as Detour
// lays it out (each part rounded to 4 bytes).
struct CachedMesh {
  // Load wants the key the entry was stored under, so the key is first read from the file itself:
  // its length from byte 12, its text from byte 32. The same key is kept for Store, which lets the
  // next start find the rewritten entry.
  explicit CachedMesh(const std::filesystem::path& dir) : cache(dir) {
    std::ifstream in(cache.EntryPath("navmesh"), std::ios::binary);
    std::uint32_t keyLength = 0;
    in.seekg(12);
    in.read(reinterpret_cast<char*>(&keyLength), sizeof keyLength);
    key.resize(keyLength);
    in.seekg(32);
    in.read(key.data(), keyLength);
    bytes = cache.Load("navmesh", key, std::size_t{1} << 30).value();
  }
  dtMeshHeader Header() const { return Get<dtMeshHeader>(4); }
  // Rounds up to a multiple of four: 61 + 3 = 64 stays 64, and 60 + 3 = 63 drops back to 60.
  static std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }
  // The offsets from here on build on each other and are worked out from the header at each call,
  // so a craft that changes a header count also moves the parts after it. The 4 is the polygon
  // count in front of Detour's data.
  std::size_t Verts() const { return 4 + Align4(sizeof(dtMeshHeader)); }
  // Twelve bytes are the three floats of one vertex.
  std::size_t Polys() const { return Verts() + Align4(12 * Header().vertCount); }
  std::size_t DetailMeshes() const {
    return Polys() + Align4(sizeof(dtPoly) * Header().polyCount) +
           Align4(sizeof(dtLink) * Header().maxLinkCount);
  }
  std::size_t DetailTris() const {
    return DetailMeshes() + Align4(sizeof(dtPolyDetail) * Header().detailMeshCount) +
           Align4(12 * Header().detailVertCount);
  }
  // A detail triangle takes four bytes: three corner indices and its edge flags.
  std::size_t BvTree() const { return DetailTris() + Align4(4 * Header().detailTriCount); }
  template <class T>
  T Get(std::size_t at) const {
    T value;
    // Copied with memcpy because an offset into the byte vector need not be aligned for T. The
    // offset is not checked, so it has to lie inside bytes with room for a whole T.
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
  }
  template <class T>
  void Set(std::size_t at, const T& value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
  }
  // Stores the rewritten entry with a checksum that matches, as anyone can.
  void Store() { ASSERT_TRUE(cache.Store("navmesh", key, bytes)); }

  engine::ContentCache cache;
  std::string key;
  std::vector<std::uint8_t> bytes;
};

}  // namespace

// A mesh entry whose checksum holds but whose contents would make Detour read
// or write out of bounds is refused before Detour sees it (one warning naming
// the entry), baked afresh and stored over; the stalker's paths are the ones
// the world makes.
TEST(NavMeshCache, ACraftedMeshIsRefusedBeforeDetourOpensIt) {
  struct Case {
    const char* what;
    std::function<void(CachedMesh&)> craft;
    const char* fault;  // part of the warning
  };
  // Each case aims at one check. The first therefore changes both polygon counts, the one in front
  // and the header's; with just one changed it would also be the mismatch that the last case
  // tries. Seven corners is one more than the six Detour allows in a polygon.
  const Case cases[] = {
      {"the header claims 2^20 polygons",
       [](CachedMesh& m) {
         m.Set<std::int32_t>(0, 1 << 20);
         m.Set<int>(4 + offsetof(dtMeshHeader, polyCount), 1 << 20);
       },
       "a count of 1048576 in its header"},
      {"a header and no more", [](CachedMesh& m) { m.bytes.resize(4 + sizeof(dtMeshHeader)); },
       "counts in its header that make"},
      {"no links", [](CachedMesh& m) { m.Set<int>(4 + offsetof(dtMeshHeader, maxLinkCount), 0); },
       "no polygons"},
      {"a polygon's corner past the vertices",
       [](CachedMesh& m) { m.Set<unsigned short>(m.Polys() + offsetof(dtPoly, verts), 0xfff0); },
       "corner past the vertices"},
      {"a polygon's neighbour past the polygons",
       [](CachedMesh& m) { m.Set<unsigned short>(m.Polys() + offsetof(dtPoly, neis), 0x7ff0); },
       "neighbour past the polygons"},
      {"a polygon of seven corners",
       [](CachedMesh& m) { m.Set<unsigned char>(m.Polys() + offsetof(dtPoly, vertCount), 7); },
       "too many corners"},
      {"a detail mesh past the detail triangles",
       [](CachedMesh& m) {
         m.Set<unsigned int>(m.DetailMeshes() + offsetof(dtPolyDetail, triBase), 0xfffff);
       },
       "detail mesh past"},
      {"a detail triangle's corner past its vertices",
       [](CachedMesh& m) { m.Set<unsigned char>(m.DetailTris(), 0xff); }, "detail triangle corner"},
      {"a polygon whose detail triangles mark no outline",
       [](CachedMesh& m) {
         for (int i = 0; i < m.Header().polyCount; ++i) {
           const auto detail = m.Get<dtPolyDetail>(m.DetailMeshes() + i * sizeof(dtPolyDetail));
           // The fourth byte of a detail triangle holds its edge flags; with it zero in all of
           // them, no edge counts as part of the polygon's outline.
           for (int t = 0; t < detail.triCount; ++t)
             m.Set<unsigned char>(m.DetailTris() + 4 * (detail.triBase + t) + 3, 0);
         }
       },
       "without an outline"},
      {"a vertex a light year away", [](CachedMesh& m) { m.Set<float>(m.Verts(), 1e16f); }, "out of range"},
      {"a vertex that is not a number",
       [](CachedMesh& m) { m.Set<float>(m.Verts(), std::numeric_limits<float>::quiet_NaN()); },
       "not a number"},
      {"a bounding volume leaf past the polygons",
       [](CachedMesh& m) {
         for (int i = 0; i < m.Header().bvNodeCount; ++i) {
           const std::size_t at = m.BvTree() + i * sizeof(dtBVNode) + offsetof(dtBVNode, i);
           // In Detour's tree a leaf holds a polygon index of 0 or more, while a negative value is
           // the skip distance of an inner node. Changing the first leaf is enough.
           if (m.Get<int>(at) >= 0) return m.Set<int>(at, 0x7ffffff0);
         }
         FAIL() << "no leaf";
       },
       "bounding volume node past the tree"},
      {"the polygon count before the mesh unlike the mesh's",
       [](CachedMesh& m) { m.Set<std::int32_t>(0, m.Header().polyCount + 1); }, "polygon count unlike"},
  };
  TempDir clean;
  const auto reference = Start(clean.path).Bake();
  ASSERT_GE(reference.size(), 3u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Start(dir.path).Bake();
    {
      CachedMesh mesh(dir.path);
      c.craft(mesh);
      mesh.Store();
    }
    // Capture starts after the entry is rewritten, so the count of one warning covers the crafted
    // start alone.
    LogCapture log;
    Start crafted(dir.path);
    EXPECT_EQ(crafted.Bake(), reference);
    EXPECT_FALSE(crafted.fromCache());
    const auto warnings = log.Texts(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("entry \"navmesh\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.fault), std::string::npos) << warnings[0];
    Start again(dir.path);
    EXPECT_EQ(again.Bake(), reference);
    EXPECT_TRUE(again.fromCache()) << "the baked mesh replaced the crafted one";
  }
}

// An entry claiming a terabyte (a sparse file) is refused by its size alone.
TEST(NavMeshCache, AHugeEntryIsRefusedByItsSize) {
  TempDir dir;
  Start(dir.path).Bake();
  testing_support::ClaimContent(engine::ContentCache(dir.path).EntryPath("navmesh"),
                                testing_support::kTerabyte);
  LogCapture log;
  Start huge(dir.path);
  EXPECT_GE(huge.Bake().size(), 3u);
  EXPECT_FALSE(huge.fromCache());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "1099511627776 bytes")) << log.lines.size();
  // The bake stored a new entry over the huge one: 1 << 24 is 16 MiB, far under the terabyte
  // claimed before.
  EXPECT_LT(std::filesystem::file_size(engine::ContentCache(dir.path).EntryPath("navmesh")), 1u << 24);
}
