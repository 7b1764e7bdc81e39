/*
 * Checks positions, directions and parent links of transforms against hand-worked poses. The axes
 * used throughout are +Z forward and +Y up, with angles in degrees. Poses are compared within a
 * small tolerance because rotations go through floating-point arithmetic, while parent links are
 * compared exactly.
 */
#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/Math.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::Vector3;
using testing_support::EngineTest;

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, ChildFollowsParentPoseAndKeepsWorldPoseWhenReparented) {
  auto& parent = world().CreateObject("parent").transform();
  auto& child = world().CreateObject("child").transform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  // With false the child does not hold on to its world pose. The local offset (0, 0, 2) is turned
  // by the parent's 90 degree yaw into (2, 0, 0) and added to (10, 0, 0), giving (12, 0, 0).
  child.SetParent(&parent, /*worldPositionStays=*/false);
  child.SetLocalPosition({0, 0, 2});  // 2 ahead of the parent, which faces +X
  ExpectNear(child.position(), {12, 0, 0});
  ExpectNear(child.forward(), {1, 0, 0});

  // Without the second argument the world pose is kept, so detaching must not move or turn the
  // child.
  child.SetParent(nullptr);
  ExpectNear(child.position(), {12, 0, 0});
  ExpectNear(child.forward(), {1, 0, 0});
  EXPECT_EQ(parent.childCount(), 0);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  auto& t = world().CreateObject("eye").transform();
  t.SetPosition({1, 2, 3});
  t.LookAt({1, 2, 13});
  ExpectNear(t.forward(), {0, 0, 1});
  // From (1, 2, 3) the target lies at (-10, 0, 0), which is (-1, 0, 0) at unit length.
  t.LookAt({-9, 2, 3});
  ExpectNear(t.forward(), {-1, 0, 0});
  ExpectNear(t.up(), {0, 1, 0});
  const Vector3 before = t.forward();
  t.LookAt(t.position());  // nowhere to look: unchanged
  ExpectNear(t.forward(), before);
}

TEST_F(TransformTest, EulerAnglesFollowTheAxisConventions) {
  struct Case {
    Vector3 euler, forward;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},   // yaw turns forward towards +X
      {{0, 180, 0}, {0, 0, -1}}, {{90, 0, 0}, {0, -1, 0}},  // positive pitch looks down
      {{0, 0, 45}, {0, 0, 1}},                              // roll keeps forward
  };
  auto& t = world().CreateObject("t").transform();
  for (const Case& c : cases) {
    t.SetEulerAngles(c.euler);
    ExpectNear(t.forward(), c.forward);
    // Reading the angles back and applying them again gives the same rotation.
    const Vector3 back = t.eulerAngles();
    // Directions are compared, not angles, because different angles can describe the same
    // rotation, as when pitch is 90. Up is checked as well since forward alone would not show a
    // lost roll.
    auto& u = world().CreateObject("u").transform();
    u.SetEulerAngles(back);
    ExpectNear(u.forward(), t.forward());
    ExpectNear(u.up(), t.up());
  }
}

TEST_F(TransformTest, ParentingUnderOwnChildIsRefused) {
  auto& a = world().CreateObject("a").transform();
  auto& b = world().CreateObject("b").transform();
  b.SetParent(&a);
  // Accepting this would close a loop of parents. The refusal leaves the earlier link from b to a
  // as it was.
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "own child"));
  EXPECT_EQ(a.Find("b"), &b);
}

}  // namespace
