#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "common/EngineFixture.hpp"
#include "engine/Collider.hpp"
#include "engine/NavMesh.hpp"

namespace {

using engine::BoxCollider;
using engine::Vector3;
using testing_support::TempDir;

// One start of the program: an engine with the cache in `cacheDir` and a
// ground with a wall on it, whose wall may be moved.
struct Start {
  explicit Start(const std::filesystem::path& cacheDir, float wallX = 0.0f,
                 std::optional<engine::NavMeshSettings> settings = std::nullopt)
      : engine(Options(cacheDir)) {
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
    Start(dir.path).Bake();
    if (c.damage) {
      const auto file = engine::ContentCache(dir.path).EntryPath("navmesh");
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(-64, std::ios::end);
      f.put('\x5a');
    }
    Start changed(dir.path, c.wallX, c.settings);
    const auto path = changed.Bake();
    EXPECT_FALSE(changed.fromCache());
    ASSERT_FALSE(path.empty());
    // The mesh is the one this start's world and settings make.
    TempDir clean;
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
