/*
 * Checks the navigation mesh against a world of static boxes: when it is baked, which points count
 * as walkable and how paths run. The static NavMesh calls act on the mesh of the fixture's engine,
 * and a query bakes first if there is no mesh yet or static colliders were added or removed since.
 * Tests can therefore add or remove boxes and simply ask again, and the expected numbers follow
 * from the box sizes and the agent's clearance.
 */
#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/Collider.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Physics.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::NavMesh;
using engine::Vector3;
using testing_support::EngineTest;

// A 40 x 40 m ground (top at y = 0) with a wall across the middle: 1 m thick
// on X, spanning z from -10 to 10.
class NavMeshTest : public EngineTest {
 protected:
  NavMeshTest() {
    StaticBox("ground", {0, -0.5f, 0}, {40, 1, 40});
    StaticBox("wall", {0, 1.5f, 0}, {1, 3, 20});
  }
  BoxCollider& StaticBox(const std::string& name, Vector3 position, Vector3 size) {
    GameObject& o = world().CreateObject(name);
    o.transform().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isStatic = true;
    return box;
  }
  static float Length(const std::vector<Vector3>& path) {
    float total = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
    return total;
  }
};

TEST_F(NavMeshTest, BakesFromTheStaticCollidersOnFirstQuery) {
  EXPECT_FALSE(engine_.navMesh().baked());
  EXPECT_TRUE(NavMesh::NearestPoint({5, 0, 5}, 1.0f));
  EXPECT_TRUE(engine_.navMesh().baked());
  EXPECT_GT(engine_.navMesh().polygonCount(), 0);
}

TEST_F(NavMeshTest, ABackgroundBakeIsTakenByTheNextQueryUnlessTheCollidersChangedMeanwhile) {
  engine_.navMesh().BakeInBackground();
  const auto path = NavMesh::FindPath({-5, 0, 0}, {5, 0, 0});
  ASSERT_GE(path.size(), 3u) << "round the wall";
  const int polygons = engine_.navMesh().polygonCount();
  // Baking on the spot replaces the background mesh, so equal counts and paths show that both ways
  // build alike.
  ASSERT_TRUE(engine_.navMesh().Bake());
  EXPECT_EQ(engine_.navMesh().polygonCount(), polygons) << "the same mesh as a bake on the spot";
  EXPECT_EQ(NavMesh::FindPath({-5, 0, 0}, {5, 0, 0}), path);

  // A wall raised while a bake of the old colliders runs: the query bakes
  // the world as it is, not as it was.
  StaticBox("first", {-8, 1.5f, 0}, {1, 3, 20});
  engine_.navMesh().BakeInBackground();
  // Raised after the background bake has begun, so its result no longer fits the world and the
  // query has to bake again.
  StaticBox("second", {8, 1.5f, 0}, {1, 3, 20});
  EXPECT_FALSE(NavMesh::NearestPoint({8, 0, 0}, 0.5f)) << "inside the wall raised last";
  EXPECT_FALSE(NavMesh::NearestPoint({-8, 0, 0}, 0.5f));
  EXPECT_TRUE(NavMesh::NearestPoint({5, 0, 5}, 0.5f));
}

TEST_F(NavMeshTest, NearestPointLiesWithinTheRadiusOrThereIsNone) {
  struct Case {
    const char* name;
    Vector3 point;
    float maxDistance;
    bool found;
  };
  // The distances follow from the boxes. From x = 25 the edge at 20 is 5 m away, so a radius of 3
  // fails and 7 succeeds even with the clearance added. From the middle of the wall its face is
  // 0.5 m off, and the clearance still fits within 1.5.
  const Case cases[] = {
      {"on the ground", {5, 0, 5}, 0.5f, true},
      {"a metre above it", {5, 1, 5}, 1.5f, true},
      {"a metre above it, radius too small", {5, 1, 5}, 0.5f, false},
      {"off the edge of the ground", {25, 0, 0}, 3.0f, false},
      {"off the edge, radius large enough", {25, 0, 0}, 7.0f, true},
      {"inside the wall", {0, 0, 0}, 0.5f, false},
      {"inside the wall, radius past the wall and the agent's clearance", {0, 0, 0}, 1.5f, true},
      {"zero radius, a little above the ground", {5, 0.1f, 5}, 0.0f, false},
      {"negative radius", {5, 0, 5}, -1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto point = NavMesh::NearestPoint(c.point, c.maxDistance);
    ASSERT_EQ(point.has_value(), c.found);
    if (!point) continue;
    EXPECT_LE(glm::distance(*point, c.point), c.maxDistance);
    EXPECT_NEAR(point->y, 0.0f, 1e-3f) << "on the ground's surface";
    EXPECT_GE(std::abs(point->x), 0.5f) << "never inside the wall";
  }
}

TEST_F(NavMeshTest, KeepsTheAgentsClearanceFromWallsAndEdges) {
  const float clearance = engine_.navMesh().settings.agentRadius;
  // Just beside the wall: the nearest walkable point is pushed out by the clearance.
  const auto beside = NavMesh::NearestPoint({0.6f, 0, 0}, 2.0f);
  ASSERT_TRUE(beside);
  // The wall's face is at 0.5; the agent's radius is added and one cell taken off, since the mesh
  // is built on a grid and its edge may be off by that much.
  EXPECT_GE(beside->x, 0.5f + clearance - engine_.navMesh().settings.cellSize);
}

TEST_F(NavMeshTest, PathGoesAroundTheWall) {
  const Vector3 from{-5, 0, 0}, to{5, 0, 0};
  const auto path = NavMesh::FindPath(from, to);
  // By a wall end the way runs from (-5, 0) to (0, 10) and on to (5, 0) in x and z, which is 2 *
  // sqrt(125) or about 22.36 m, so the length checked below must exceed 21.86.
  ASSERT_GE(path.size(), 3u) << "a straight line would cross the wall";
  EXPECT_NEAR(glm::distance(path.front(), from), 0.0f, 0.3f);
  EXPECT_NEAR(glm::distance(path.back(), to), 0.0f, 0.3f);
  // It turns round one end of the wall (|z| >= 10) and never crosses it.
  EXPECT_GT(Length(path), 2.0f * std::sqrt(25.0f + 100.0f) - 0.5f);
  for (std::size_t i = 1; i < path.size(); ++i) {
    // Raised half a metre so that the ray runs above the ground and still meets the 3 m wall.
    const Vector3 a = path[i - 1] + Vector3(0, 0.5f, 0), b = path[i] + Vector3(0, 0.5f, 0);
    const auto hit = engine::Physics::Raycast(a, b - a, glm::distance(a, b));
    EXPECT_FALSE(hit && hit->gameObject->name() == "wall") << "segment " << i;
  }
}

TEST_F(NavMeshTest, PathIsStraightWhenNothingIsInTheWay) {
  const auto path = NavMesh::FindPath({-5, 0, 12}, {5, 0, 12});
  // z = 12 lies past the wall's end at 10, so start and end are the path's two points.
  ASSERT_EQ(path.size(), 2u);
}

TEST_F(NavMeshTest, NoPathFromOffTheMesh) { EXPECT_TRUE(NavMesh::FindPath({0, 50, 0}, {5, 0, 0}).empty()); }

// A closed box is solid: no walkable floor inside a building or a truck,
// upright or turned, for nearest points or paths to snap to.
TEST_F(NavMeshTest, NothingIsWalkableInsideABox) {
  StaticBox("house", {10, 2, -10}, {6, 4, 6});
  StaticBox("truck", {-10, 1.5f, -10}, {3, 3, 8}).gameObject().transform().SetEulerAngles({0, 30, 0});
  // Both boxes reach at least 1.5 m from their centre to the nearest side, and the clearance comes
  // on top, so a search of 1.5 m finds no open ground outside.
  for (const Vector3 inside : {Vector3(10, 0, -10), Vector3(-10, 0, -10)}) {
    const auto point = NavMesh::NearestPoint(inside, 1.5f);
    EXPECT_FALSE(point) << "found (" << point->x << ", " << point->y << ", " << point->z << ")";
  }
  // A roof low enough to step onto stays walkable.
  StaticBox("step", {10, 0.15f, 10}, {4, 0.3f, 4});
  EXPECT_TRUE(NavMesh::NearestPoint({10, 0.3f, 10}, 0.3f));
}

TEST_F(NavMeshTest, RebakesWhenTheStaticCollidersChange) {
  ASSERT_TRUE(NavMesh::NearestPoint({10, 0, 10}, 0.5f));
  // No call to Bake here: the query itself has to notice the new collider.
  BoxCollider& crate = StaticBox("crate", {10, 1, 10}, {4, 2, 4});
  EXPECT_FALSE(NavMesh::NearestPoint({10, 0, 10}, 0.5f)) << "the new crate stands there";
  world().Destroy(crate.gameObject());
  world().EndFrame();
  EXPECT_TRUE(NavMesh::NearestPoint({10, 0, 10}, 0.5f));
}

TEST_F(NavMeshTest, LeavesOutInactiveDisabledAndMovingColliders) {
  struct Case {
    const char* name;
    void (*change)(BoxCollider&);
  };
  const Case cases[] = {
      {"inactive", [](BoxCollider& b) { b.gameObject().SetActive(false); }},
      {"disabled", [](BoxCollider& b) { b.SetEnabled(false); }},
      {"not static", [](BoxCollider& b) { b.isStatic = false; }},
      {"a trigger", [](BoxCollider& b) { b.isTrigger = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxCollider& crate = StaticBox("crate", {10, 1, 10}, {4, 2, 4});
    c.change(crate);
    // Baked outright, so the check does not hang on whether a query would notice the changed flag.
    // Were the crate counted, its sides 2 m from the point would leave nothing within 0.5.
    NavMesh::Bake();
    EXPECT_TRUE(NavMesh::NearestPoint({10, 0, 10}, 0.5f));
    world().Destroy(crate.gameObject());
    world().EndFrame();
  }
}

TEST_F(NavMeshTest, NothingStaticMeansNothingWalkable) {
  world().Clear();
  EXPECT_FALSE(NavMesh::Bake());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "NavMesh"));
  // A radius of 100 would have reached the cleared ground, so an old mesh cannot be answering.
  EXPECT_FALSE(NavMesh::NearestPoint({0, 0, 0}, 100.0f));
  EXPECT_TRUE(NavMesh::FindPath({0, 0, 0}, {1, 0, 0}).empty());
}

}  // namespace
