/*
 * Drives a NavMeshAgent frame by frame over a small world and checks where it stands, how much
 * path is left and whether it still has one. A test sets a destination, lets Frames run the
 * engine, and compares the distance covered with speed times time at 60 frames a second. Other
 * tests break into that walk by stopping it, scaling time, warping the agent or asking for a place
 * it cannot reach.
 */
#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/Collider.hpp"
#include "engine/GameObject.hpp"
#include "engine/NavMesh.hpp"
#include "engine/NavMeshAgent.hpp"
#include "engine/Physics.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::NavMeshAgent;
using engine::Vector3;
using testing_support::EngineTest;

// The same ground and wall as the navigation-mesh tests, and an agent west of the wall.
class NavMeshAgentTest : public EngineTest {
 protected:
  // The ground's top is at y = 0 (centre -0.5, half height 0.5), and the wall blocks x from -0.5
  // to 0.5 for z from -10 to 10.
  NavMeshAgentTest() {
    StaticBox({0, -0.5f, 0}, {40, 1, 40});
    StaticBox({0, 1.5f, 0}, {1, 3, 20});
    GameObject& o = world().CreateObject("stalker");
    o.transform().SetPosition({-5, 0, 0});
    agent_ = &o.AddComponent<NavMeshAgent>();
  }
  void StaticBox(Vector3 position, Vector3 size) {
    GameObject& o = world().CreateObject("box");
    o.transform().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isStatic = true;
  }
  Vector3 Position() const { return agent_->transform().position(); }

  NavMeshAgent* agent_ = nullptr;
};

TEST_F(NavMeshAgentTest, WalksAroundTheWallToItsDestinationAtItsSpeed) {
  ASSERT_TRUE(agent_->SetDestination({5, 0, 0}));
  const float length = agent_->remainingDistance();
  // The straight line is 10 m; round a wall end it is about 2 * sqrt(25 + 100) = 22.4 m, so a
  // length over 20 proves the detour.
  ASSERT_GT(length, 20.0f);
  const int frames = static_cast<int>(std::ceil(length / agent_->speed * 60.0f));
  // Ten frames short of arrival, then eleven more below, which ends one frame past the rounded-up
  // time.
  Frames(frames - 10);
  EXPECT_TRUE(agent_->hasPath()) << "not there before its time";
  EXPECT_NEAR(agent_->remainingDistance(), length - static_cast<float>(frames - 10) / 60.0f * agent_->speed,
              0.01f);
  Frames(11);
  EXPECT_FALSE(agent_->hasPath());
  EXPECT_NEAR(glm::distance(Position(), Vector3(5, 0, 0)), 0.0f, 0.3f);
}

TEST_F(NavMeshAgentTest, StopsWithinTheStoppingDistance) {
  agent_->stoppingDistance = 2.0f;
  ASSERT_TRUE(agent_->SetDestination({-5, 0, 12}));
  Frames(600);
  EXPECT_FALSE(agent_->hasPath());
  EXPECT_NEAR(glm::distance(Position(), agent_->destination()), 2.0f, 0.05f);
}

TEST_F(NavMeshAgentTest, StopHaltsItAndResumeGoesOnAlongTheSamePath) {
  ASSERT_TRUE(agent_->SetDestination({5, 0, 0}));
  Frames(30);
  agent_->Stop();
  EXPECT_TRUE(agent_->isStopped);
  const Vector3 held = Position();
  const float remaining = agent_->remainingDistance();
  Frames(60);
  EXPECT_EQ(Position(), held);
  EXPECT_TRUE(agent_->hasPath());
  agent_->Resume();
  Frames(30);
  // Thirty frames are half a second, hence half the speed in metres; the 60 frames spent stopped
  // must not count.
  EXPECT_NEAR(agent_->remainingDistance(), remaining - 0.5f * agent_->speed, 0.05f);
}

TEST_F(NavMeshAgentTest, StandsStillWhileTimeIsStopped) {
  ASSERT_TRUE(agent_->SetDestination({5, 0, 0}));
  engine::Time::SetTimeScale(0.0f);
  const Vector3 held = Position();
  Frames(30);
  EXPECT_EQ(Position(), held);
  // 30 frames are half a second, which at scale 2 makes one second of game time, so the distance
  // equals the speed.
  engine::Time::SetTimeScale(2.0f);
  Frames(30);
  EXPECT_NEAR(glm::distance(Position(), held), agent_->speed, 0.3f) << "30 frames at double speed";
}

TEST_F(NavMeshAgentTest, WarpJumpsToTheNearestMeshPointAndDropsThePath) {
  ASSERT_TRUE(agent_->SetDestination({5, 0, 0}));
  ASSERT_TRUE(agent_->Warp({8, 1, 8}));
  EXPECT_FALSE(agent_->hasPath());
  EXPECT_NEAR(Position().x, 8.0f, 0.3f);
  EXPECT_NEAR(Position().y, 0.0f, 1e-3f);
  EXPECT_NEAR(Position().z, 8.0f, 0.3f);
  Frames(30);
  EXPECT_NEAR(Position().x, 8.0f, 0.3f) << "no path left to follow";
}

TEST_F(NavMeshAgentTest, WarpFarFromTheMeshFailsAndLeavesItWhereItWas) {
  const Vector3 before = Position();
  // The first point is 40 m above the ground, the second far beyond its edges at x and z = 20.
  EXPECT_FALSE(agent_->Warp({0, 40, 0}));
  EXPECT_FALSE(agent_->Warp({100, 0, 100}));
  EXPECT_EQ(Position(), before);
}

TEST_F(NavMeshAgentTest, AnUnreachableDestinationKeepsTheOldPath) {
  ASSERT_TRUE(agent_->SetDestination({5, 0, 0}));
  const Vector3 goal = agent_->destination();
  EXPECT_FALSE(agent_->SetDestination({0, 60, 0}));
  EXPECT_EQ(agent_->destination(), goal);
  EXPECT_TRUE(agent_->hasPath());
}

}  // namespace
