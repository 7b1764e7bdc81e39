/*
 * Loads a small scene from JSON text and checks that physics rays, component fields and nav mesh
 * queries agree with its numbers. The fixture's constructor does the loading, so a test starts
 * with the objects in place and finds them by name. Physics and NavMesh are asked through static
 * calls, which answer for the engine the fixture holds. The last test loads an empty scene to show
 * that colliders and walkable ground go with the old one.
 */
#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/CharacterMover.hpp"
#include "engine/Collider.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/NavMesh.hpp"
#include "engine/NavMeshAgent.hpp"
#include "engine/Physics.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::Vector3;
using testing_support::EngineTest;

// The ground box is 1 thick and centred at y -0.5, so its top lies at y 0. The distances expected
// in the tests are worked out from these values: change both together.
constexpr const char* kScene = R"({"objects": [
  {"id": "ground", "name": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [30, 1, 30], "isStatic": true}]},
  {"id": "tree", "name": "Tree", "position": [4, 2, 0], "scale": [2, 1, 2],
   "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4, "isStatic": true}]},
  {"id": "rock", "name": "Rock", "position": [-4, 0, 0],
   "components": [{"type": "SphereCollider", "radius": 1, "center": [0, 0.5, 0], "isStatic": true}]},
  {"id": "page", "name": "Page", "position": [0, 1, 6],
   "components": [{"type": "BoxCollider", "size": [0.3, 0.4, 0.02], "isTrigger": true}]},
  {"id": "stalker", "name": "Stalker", "position": [0, 0, -8],
   "components": [{"type": "NavMeshAgent", "speed": 6, "stoppingDistance": 1}]},
  {"id": "player", "name": "Player", "position": [0, 1, -4],
   "components": [{"type": "CharacterMover", "radius": 0.3, "height": 1.6, "stepOffset": 0.25}]}
]})";

class NavSceneTest : public EngineTest {
 protected:
  NavSceneTest() { engine_.scenes().LoadSceneFromText("forest", kScene); }
};

TEST_F(NavSceneTest, CollidersFromSceneDataTakeTheirFieldsAndTransforms) {
  // The X scale of 2 widens the capsule's radius from 0.5 to 1, so the ray meets its side at x = 4
  // - 1 = 3.
  const auto tree = engine::Physics::Raycast({0, 1, 0}, {1, 0, 0}, 10.0f);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->gameObject->name(), "Tree");
  EXPECT_NEAR(tree->distance, 4.0f - 0.5f * 2.0f, 5e-3f);
  // The collider's centre offset lifts the sphere to y 0.5. A ray at that height meets it head on,
  // at 4 - 1 = 3.
  const auto rock = engine::Physics::Raycast({0, 0.5f, 0}, {-1, 0, 0}, 10.0f);
  ASSERT_TRUE(rock);
  EXPECT_EQ(rock->gameObject->name(), "Rock");
  EXPECT_NEAR(rock->distance, 3.0f, 5e-3f);
  const auto page = engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10.0f);
  ASSERT_TRUE(page) << "rays see triggers";
  EXPECT_EQ(page->gameObject->name(), "Page");

  auto* mover = world().Find("Player")->GetComponent<engine::CharacterMover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_FLOAT_EQ(mover->stepOffset, 0.25f);
  auto* agent = world().Find("Stalker")->GetComponent<engine::NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_FLOAT_EQ(agent->speed, 6.0f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 1.0f);
}

TEST_F(NavSceneTest, TheLoadedSceneIsWalkableAroundItsObstacles) {
  EXPECT_TRUE(engine::NavMesh::NearestPoint({8, 0, 8}, 0.5f));
  EXPECT_FALSE(engine::NavMesh::NearestPoint({4, 0, 0}, 0.5f)) << "inside the tree";
  EXPECT_FALSE(engine::NavMesh::NearestPoint({-4, 0, 0}, 0.5f)) << "inside the rock";
  EXPECT_TRUE(engine::NavMesh::NearestPoint({0, 1, 6}, 1.5f)) << "a trigger is no obstacle";

  auto* agent = world().Find("Stalker")->GetComponent<engine::NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({0, 0, 8}));
  // The way is 16 m long and the agent stops 1 m short of its end: 15 m at speed 6 take 2.5 s of
  // game time.
  Frames(300);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_NEAR(glm::distance(agent->transform().position(), Vector3(0, 0, 8)), 1.0f, 0.1f);
}

TEST_F(NavSceneTest, LoadingAnotherSceneDropsTheOldColliders) {
  // The tree has to be hit first, or the miss after the second load would prove nothing.
  ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {1, 0, 0}, 10.0f));
  engine_.scenes().LoadSceneFromText("empty", R"({"objects": []})");
  EXPECT_FALSE(engine::Physics::Raycast({0, 1, 0}, {1, 0, 0}, 10.0f));
  EXPECT_EQ(engine_.physics().colliderCount(), 0u);
  EXPECT_FALSE(engine::NavMesh::NearestPoint({8, 0, 8}, 0.5f));
}

}  // namespace
