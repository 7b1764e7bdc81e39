// Baking the navigation mesh of a forest the size of the game's: 150 x 150 m
// of ground, 300 trees, a fence round it and a few buildings.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/Collider.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Physics.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::Vector3;

// Returns the collider, not its object, so the caller can go on to set its shape.
template <class T>
T& Static(engine::World& world, Vector3 position, Vector3 scale = Vector3(1.0f)) {
  engine::GameObject& o = world.CreateObject("static");
  o.transform().SetPosition(position);
  o.transform().SetLocalScale(scale);
  T& c = o.AddComponent<T>();
  c.isStatic = true;
  return c;
}

void BuildForest(engine::World& world) {
  constexpr float kSide = 150.0f;
  // The box is 1 m thick and centred at -0.5, which puts the ground's surface at y = 0.
  Static<engine::BoxCollider>(world, {0, -0.5f, 0}).size = {kSide, 1, kSide};
  for (int side = 0; side < 4; ++side) {
    // Sides 0 and 1 stand at x = -75 and 75, sides 2 and 3 at z = -75 and 75.
    const float offset = (side % 2 ? 1.0f : -1.0f) * kSide * 0.5f;
    auto& fence =
        Static<engine::BoxCollider>(world, side < 2 ? Vector3(offset, 1, 0) : Vector3(0, 1, offset));
    fence.size = side < 2 ? Vector3(0.2f, 2, kSide) : Vector3(kSide, 2, 0.2f);
  }
  std::mt19937 rng(7);
  // Centres stay within 67.5 m of the middle, 7.5 m inside the fence.
  std::uniform_real_distribution<float> along(-kSide * 0.45f, kSide * 0.45f);
  std::uniform_real_distribution<float> girth(0.25f, 0.6f);
  for (int i = 0; i < 300; ++i) {
    // Braces evaluate left to right, so x is drawn before z and the seeded layout doesn't hang on
    // argument order.
    auto& tree = Static<engine::CapsuleCollider>(world, {along(rng), 4, along(rng)});
    tree.radius = girth(rng);
    tree.height = 8.0f;
  }
  // Houses draw from the same generator after the trees, so changing the tree count moves them
  // too.
  for (int i = 0; i < 6; ++i) {
    auto& house = Static<engine::BoxCollider>(world, {along(rng), 2, along(rng)});
    house.size = {6, 4, 8};
  }
}

void BM_BakeNavMesh(benchmark::State& state) {
  engine::Engine engine;
  BuildForest(engine.world());
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.navMesh().Bake());
  }
  // Read after the loop, so both counters describe the last bake.
  state.counters["polygons"] = engine.navMesh().polygonCount();
  state.counters["bake_ms"] = engine.navMesh().lastBakeMilliseconds();
}
BENCHMARK(BM_BakeNavMesh)->Unit(benchmark::kMillisecond);

}  // namespace
