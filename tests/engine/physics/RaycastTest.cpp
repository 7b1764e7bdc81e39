/*
 * Casts rays at boxes, spheres and capsules and checks which object is hit and how far away. Box()
 * places a collider with a given centre and size, and most expected distances are the way to that
 * centre less the half extent facing the ray. Rays go through the static Physics calls, which see
 * the fixture's world. Colliders are changed through their fields and transforms with no frame run
 * in between, so a ray has to pick such changes up itself; static ones are the exception.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/EngineFixture.hpp"
#include "engine/Collider.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Physics.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::GameObject;
using engine::Physics;
using engine::SphereCollider;
using engine::Vector3;
using testing_support::EngineTest;

class RaycastTest : public EngineTest {
 protected:
  // The size is the full edge length, so the default box reaches 0.5 from its centre each way. The
  // size is set after the component exists, so the collider can't rely on what it was at creation.
  BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = Vector3(1.0f)) {
    GameObject& o = world().CreateObject(name);
    o.transform().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }
};

TEST_F(RaycastTest, HitsTheNearestColliderWithPointNormalAndDistance) {
  // The farther box is made first, so returning the first collider found would fail.
  Box("far", {0, 0, 10});
  Box("near", {0, 0, 5});
  const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "near");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  // The normal points back towards the ray's origin, against its direction.
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

TEST_F(RaycastTest, DirectionNeedNotBeUnitLength) {
  Box("box", {0, 0, 5});
  // The distance is in world units, not in multiples of the direction: 4.5, where multiples of a
  // vector of length 20 would give 0.225.
  const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 20}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(RaycastTest, ReachesOnlyAsFarAsMaxDistance) {
  Box("box", {0, 0, 5});  // near face at 4.5
  struct Case {
    float maxDistance;
    bool hit;
  };
  // Limits just short of the face and just beyond it pin the range down to a centimetre. Zero and
  // negative limits find nothing, and infinity is a valid limit.
  for (const Case c : {Case{4.49f, false}, Case{4.51f, true}, Case{0.0f, false}, Case{-1.0f, false},
                       Case{std::numeric_limits<float>::infinity(), true}}) {
    SCOPED_TRACE(c.maxDistance);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance).has_value(), c.hit);
  }
}

// A zero direction counts as a miss and not as an error. The last ray runs at y 2, well over the
// box's top at 0.5.
TEST_F(RaycastTest, MissesWithAZeroDirectionOrAwayFromEverything) {
  Box("box", {0, 0, 5});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100.0f));
  EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 100.0f));  // passes above it
}

// In each round the front box is taken out in one way, and the ray has to go on to the box behind
// it. A miss would be as wrong as a hit on the front box.
TEST_F(RaycastTest, SkipsInactiveDisabledIgnoredAndDestroyedColliders) {
  enum class Off { InactiveObject, InactiveParent, DisabledCollider, Ignored, Destroyed };
  for (const Off off :
       {Off::InactiveObject, Off::InactiveParent, Off::DisabledCollider, Off::Ignored, Off::Destroyed}) {
    SCOPED_TRACE(static_cast<int>(off));
    world().Clear();
    Box("back", {0, 0, 10});
    BoxCollider& front = Box("front", {0, 0, 5});
    GameObject& parent = world().CreateObject("parent");
    // The parent sits at the origin, so it matters only in the round where it is switched off.
    front.transform().SetParent(&parent.transform());
    const GameObject* ignore = nullptr;
    switch (off) {
      case Off::InactiveObject: front.gameObject().SetActive(false); break;
      case Off::InactiveParent: parent.SetActive(false); break;
      case Off::DisabledCollider: front.SetEnabled(false); break;
      // Ignoring is a choice of the single ray, passed as its last argument; the collider itself
      // stays as it was.
      case Off::Ignored: ignore = &front.gameObject(); break;
      case Off::Destroyed:
        // Destroys the collider only, not its object; EndFrame then carries the removal out before
        // the ray is cast.
        world().Destroy(front);
        world().EndFrame();
        break;
    }
    const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "back");
  }
}

TEST_F(RaycastTest, FollowsRotationAndScaleOfTheObjectAndItsParents) {
  // A unit box at x = 10, the ray coming along +X: the face it meets lies at
  // 10 minus the half extent the box has along X in the world.
  struct Case {
    const char* name;
    Vector3 eulerDegrees;
    Vector3 scale;
    Vector3 parentScale;
    float halfAlongX;
  };
  // The half extent is 0.5 times the scale that ends up along X. After a quarter turn that is the
  // Z scale: 4 / 2 = 2. At 45 degrees the corner leads, half a diagonal away: sqrt(0.5), about
  // 0.707. A parent scale of 3 gives 1.5, and a negative scale counts by its size.
  const Case cases[] = {
      {"plain", {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, 0.5f},
      {"scaled", {0, 0, 0}, {2, 1, 4}, {1, 1, 1}, 1.0f},
      {"yawed a quarter turn", {0, 90, 0}, {2, 1, 4}, {1, 1, 1}, 2.0f},
      {"yawed 45 degrees", {0, 45, 0}, {1, 1, 1}, {1, 1, 1}, std::sqrt(0.5f)},
      {"parent scaled", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}, 1.5f},
      {"negative scale", {0, 0, 0}, {-2, 1, 1}, {1, 1, 1}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world().Clear();
    GameObject& parent = world().CreateObject("parent");
    parent.transform().SetLocalScale(c.parentScale);
    BoxCollider& box = Box("box", {0, 0, 0});
    box.transform().SetParent(&parent.transform(), false);
    box.transform().SetLocalScale(c.scale);
    box.transform().SetLocalRotation(engine::FromEuler(c.eulerDegrees));
    // Set last and in world space: with the parent scaled by 3, a local x of 10 would put the box
    // at 30.
    box.transform().SetPosition({10, 0, 0});
    const auto hit = Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 10.0f - c.halfAlongX, 1e-3f);
  }
}

TEST_F(RaycastTest, CenterIsAnOffsetInTheObjectsSpace) {
  BoxCollider& box = Box("box", {0, 0, 10});
  // The offset of 1 is stretched to 2 by the Z scale and turned to -Z, so the box's centre comes
  // to z 8. Its half depth is 0.5 * 2 = 1, which puts the near face at 7.
  box.center = {0, 0, 1};  // local +Z: towards the ray's origin once the object turns round
  box.transform().SetEulerAngles({0, 180, 0});
  box.transform().SetLocalScale({1, 1, 2});
  const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 10.0f - 2.0f - 1.0f, 1e-3f);
}

TEST_F(RaycastTest, HitsSpheresAndUprightCapsules) {
  GameObject& ball = world().CreateObject("ball");
  ball.transform().SetPosition({0, 0, 10});
  ball.transform().SetLocalScale({1, 3, 1});  // the largest axis counts
  ball.AddComponent<SphereCollider>().radius = 0.5f;
  GameObject& pole = world().CreateObject("pole");
  pole.transform().SetPosition({5, 0, 0});
  auto& capsule = pole.AddComponent<CapsuleCollider>();
  capsule.radius = 0.25f;
  capsule.height = 4.0f;

  const auto sphereHit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(sphereHit);
  // The radius grows by the largest axis scale, 0.5 * 3 = 1.5, even though the ray runs along an
  // axis of scale 1.
  EXPECT_NEAR(sphereHit->distance, 10.0f - 1.5f, 1e-3f);
  // The capsule stands: a ray along +X at 1.5 m hits its side, one at 2.1 m passes over it.
  const auto side = Physics::Raycast({0, 1.5f, 0}, {1, 0, 0});
  ASSERT_TRUE(side);
  // Rays against round convex shapes are solved iteratively: millimetres, not exact.
  EXPECT_NEAR(side->distance, 5.0f - 0.25f, 5e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 2.1f, 0}, {1, 0, 0}));
}

// Shows when a collider's data is taken over: a moved one by the next ray, a static one only after
// Refresh. updateCount tells how many were read.
TEST_F(RaycastTest, MovedCollidersAreReadAgainAndStaticOnesOnlyWhenRefreshed) {
  BoxCollider& moving = Box("moving", {0, 0, 5});
  BoxCollider& wall = Box("wall", {0, 3, 5});
  wall.isStatic = true;
  auto& physics = engine_.physics();

  // The first ray takes in both boxes, so the count noted next is a settled starting point.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  const auto reads = physics.updateCount();
  Physics::Raycast({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(physics.updateCount(), reads) << "nothing moved";

  moving.transform().SetPosition({0, 0, 8});
  // The wall moves as far as the other box, but the ray at y 3 still meets its old face at 4.5
  // until Refresh is called.
  wall.transform().SetPosition({0, 3, 8});
  const auto moved = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->distance, 7.5f, 1e-3f);
  EXPECT_EQ(physics.updateCount(), reads + 1) << "only the moving one is read";
  EXPECT_NEAR(Physics::Raycast({0, 3, 0}, {0, 0, 1})->distance, 4.5f, 1e-3f) << "static: still where it was";

  wall.Refresh();
  EXPECT_NEAR(Physics::Raycast({0, 3, 0}, {0, 0, 1})->distance, 7.5f, 1e-3f);
}

TEST_F(RaycastTest, FieldsChangedInCodeAfterCreationAreSeen) {
  BoxCollider& box = Box("box", {0, 0, 10});
  // The depth grows from 1 to 6, so the near face moves from 9.5 to 10 - 3 = 7.
  box.size = {1, 1, 6};
  const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 7.0f, 1e-3f);
}

}  // namespace
