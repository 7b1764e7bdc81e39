/*
 * Drives a capsule-shaped mover against static boxes and checks where it ends up: walls, corners,
 * steps, slopes, edges and falls. The fixture builds a ground with its top at y 0 and a wall ahead
 * on +X. Mover() drops a mover in and runs frames until gravity has settled it. Tests then push it
 * with Move, and those about ongoing motion run a frame after each push, so that gravity and
 * ground contact take part. Tests that need other ground clear the world first and build their
 * own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/EngineFixture.hpp"
#include "engine/CharacterMover.hpp"
#include "engine/Collider.hpp"
#include "engine/GameObject.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::BoxCollider;
using engine::CharacterMover;
using engine::GameObject;
using engine::Vector3;
using testing_support::EngineTest;

// The wall is centred 0.1 further on and is 0.2 thick, so it fills X from 4.9 to 5.1.
constexpr float kWallFace = 4.9f;  // the wall's near face, on X

class CharacterMoverTest : public EngineTest {
 protected:
  // The wall is 4 m high with its foot at y 0 and runs the ground's full 60 m along Z, so there is
  // no way round it within a test's reach.
  CharacterMoverTest() {
    StaticBox("ground", {0, -0.5f, 0}, {60, 1, 60});
    StaticBox("wall", {kWallFace + 0.1f, 2, 0}, {0.2f, 4, 60});
  }

  // Returns the collider so that a test can change it afterwards, as the trigger test does.
  // Position is the box's centre: for a top at y 0 the centre lies half the height below.
  BoxCollider& StaticBox(const std::string& name, Vector3 position, Vector3 size, Vector3 euler = {}) {
    GameObject& o = world().CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isStatic = true;
    return box;
  }

  // A mover standing on the ground at (x, z), settled by gravity.
  CharacterMover& Mover(float x = 0.0f, float z = 0.0f) {
    GameObject& o = world().CreateObject("player");
    auto& mover = o.AddComponent<CharacterMover>();
    // The position is the capsule's centre, so half its height goes below it. The extra 0.05
    // starts it just clear of the ground, and the frames let it drop that far. The component is
    // added first because its height is needed here.
    o.transform().SetPosition({x, mover.height * 0.5f + 0.05f, z});
    Frames(30);
    return mover;
  }

  static float FeetY(const CharacterMover& m) { return m.transform().position().y - m.height * 0.5f; }
  static float FrontX(const CharacterMover& m) { return m.transform().position().x + m.radius; }
};

TEST_F(CharacterMoverTest, SettlesOnTheGroundUnderGravity) {
  CharacterMover& mover = Mover();
  EXPECT_TRUE(mover.isGrounded());
  EXPECT_NEAR(FeetY(mover), 0.0f, 2.5f * mover.skinWidth);
  // The mover may hover within a few skin widths, but must not sink in.
  EXPECT_GE(FeetY(mover), 0.0f);
  EXPECT_EQ(mover.verticalSpeed(), 0.0f);
}

// From the first steps that stay clear of the wall up to 100 km in one call. Lengths far beyond
// the wall would put the mover on its other side if only the end position were tested.
TEST_F(CharacterMoverTest, NeverPassesThroughAWallInOneMoveWhateverItsLength) {
  for (const float distance : {0.5f, 4.0f, 4.6f, 10.0f, 1000.0f, 1.0e5f}) {
    SCOPED_TRACE(distance);
    CharacterMover& mover = Mover();
    mover.Move({distance, 0, 0});
    const float reachable = kWallFace - mover.radius;  // the centre's limit
    EXPECT_LE(FrontX(mover), kWallFace);
    // A free move has to be exact to a millimetre. One that ends at the wall may stop a little
    // short of it, hence the wider 0.05.
    EXPECT_NEAR(mover.transform().position().x, std::min(distance, reachable),
                distance < reachable ? 1e-3f : 0.05f);
    world().Destroy(mover.gameObject());
    // Carries out the Destroy, so that the next pass begins without the old mover.
    world().EndFrame();
  }
}

// At 500 m/s a frame covers about 8.3 m, more than the whole way to the wall and its thickness
// together. At 3 m/s it is 0.05 m, and 120 frames make 6 m, so the slowest mover also gets there.
TEST_F(CharacterMoverTest, NeverPassesThroughAWallFrameByFrameAtAnySpeed) {
  for (const float speed : {3.0f, 50.0f, 500.0f}) {
    SCOPED_TRACE(speed);
    CharacterMover& mover = Mover();
    for (int i = 0; i < 120; ++i) {
      mover.Move(Vector3(speed / 60.0f, 0, 0));
      Frames(1);
      ASSERT_LE(FrontX(mover), kWallFace) << "frame " << i;
    }
    EXPECT_GT(FrontX(mover), kWallFace - 0.1f) << "it reached the wall";
    world().Destroy(mover.gameObject());
    world().EndFrame();
  }
}

TEST_F(CharacterMoverTest, SlidesAlongAWallHitAtAnAngle) {
  CharacterMover& mover = Mover(kWallFace - 1.0f, 0.0f);
  const Vector3 start = mover.transform().position();
  // Move returns the displacement really made, which is less than the one asked for when something
  // is in the way.
  const Vector3 made = mover.Move({3.0f, 0.0f, 3.0f});
  EXPECT_LE(FrontX(mover), kWallFace);
  // Up to the wall on X (about 0.6 m), the rest of the way along it on Z.
  EXPECT_NEAR(mover.transform().position().z - start.z, 3.0f, 0.1f);
  EXPECT_LT(made.x, 0.7f);
  EXPECT_TRUE(mover.isGrounded());
}

TEST_F(CharacterMoverTest, StaysOutOfACornerItIsPushedInto) {
  // Its near face on Z is at the same 4.9 as the first wall's on X, so both axes share one limit.
  StaticBox("back wall", {0, 2, kWallFace + 0.1f}, {60, 4, 0.2f});
  CharacterMover& mover = Mover();
  // The pushes add up to 48 m on X and 36 m on Z, so nearly all of them press into the corner.
  // Checking inside the loop catches a mover that slips through and comes back.
  for (int i = 0; i < 240; ++i) {
    mover.Move(Vector3(0.2f, 0.0f, 0.15f));
    Frames(1);
    const Vector3 p = mover.transform().position();
    ASSERT_LE(p.x + mover.radius, kWallFace) << "frame " << i;
    ASSERT_LE(p.z + mover.radius, kWallFace) << "frame " << i;
  }
  const Vector3 p = mover.transform().position();
  EXPECT_GT(p.x + mover.radius, kWallFace - 0.1f);
  EXPECT_GT(p.z + mover.radius, kWallFace - 0.1f);
  EXPECT_TRUE(mover.isGrounded());
}

// 120 steps of 5/60 m make 10 m. Contact has to hold on each frame, not just at the end, so a
// mover that hops along fails.
TEST_F(CharacterMoverTest, StaysOnFlatGroundWhileWalking) {
  CharacterMover& mover = Mover();
  for (int i = 0; i < 120; ++i) {
    mover.Move(Vector3(0.0f, 0.0f, 5.0f / 60.0f));
    Frames(1);
    ASSERT_TRUE(mover.isGrounded()) << "frame " << i;
    ASSERT_NEAR(FeetY(mover), 0.0f, 2.5f * mover.skinWidth) << "frame " << i;
  }
  EXPECT_NEAR(mover.transform().position().z, 10.0f, 0.05f);
}

TEST_F(CharacterMoverTest, StepsOverSmallBumpsOnlyAndClimbsGentleSlopesOnly) {
  struct Case {
    const char* name;
    Vector3 size;
    Vector3 euler;
    bool passes;
  };
  // Obstacles ahead on -X; they stand on the ground, in the mover's way.
  const Case cases[] = {
      {"a 0.2 m kerb", {1, 0.4f, 4}, {0, 0, 0}, true},
      {"a 0.6 m ledge", {1, 1.2f, 4}, {0, 0, 0}, false},
      {"a 15 degree ramp", {8, 1, 4}, {0, 0, 15}, true},
      {"a 60 degree bank", {8, 1, 4}, {0, 0, 60}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away the fixture's ground and wall as well as the previous case's objects, so the
    // ground is built anew.
    world().Clear();
    StaticBox("ground", {0, -0.5f, 0}, {60, 1, 60});
    // The centre is at y 0, so half of an upright box is buried: a height of 0.4 leaves a kerb of
    // 0.2, and 1.2 a ledge of 0.6.
    StaticBox("obstacle", {-3.0f, 0.0f, 0.0f}, c.size, c.euler);
    CharacterMover& mover = Mover();
    for (int i = 0; i < 60; ++i) {
      mover.Move(Vector3(-4.0f / 60.0f, 0.0f, 0.0f));
      Frames(1);
    }
    // 60 steps add up to 4 m, so a free way ends near x -4. The upright boxes have their near face
    // at -2.5, which the centre of a mover held back by them can't pass.
    EXPECT_EQ(mover.transform().position().x < -2.5f, c.passes) << "x " << mover.transform().position().x;
  }
}

TEST_F(CharacterMoverTest, KeepsToAGentleSlopeWalkingDown) {
  world().Clear();
  // A 10 degree slope through the origin, falling towards +X.
  StaticBox("slope", {0, -0.5f, 0}, {60, 1, 60}, {0, 0, -10});
  CharacterMover& mover = Mover();
  const float tan10 = std::tan(glm::radians(10.0f));
  for (int i = 0; i < 120; ++i) {
    // The push is level and the slope falls away beneath it, so staying grounded means being
    // brought down again as it goes. The pushes add up to 8 m.
    mover.Move(Vector3(4.0f / 60.0f, 0.0f, 0.0f));
    Frames(1);
    ASSERT_TRUE(mover.isGrounded()) << "frame " << i;
  }
  const Vector3 p = mover.transform().position();
  EXPECT_GT(p.x, 7.5f);
  // The capsule's lowest point touches the plane y = -x tan10 right under the cap's centre offset.
  const float capBottom =
      p.y - mover.height * 0.5f + mover.radius - mover.radius / std::cos(glm::radians(10.0f));
  // Straight below the cap's centre the slope is radius / cos 10 away, slightly more than the
  // radius, which is why capBottom is worked out that way. At x 8 the plane lies at about -1.41.
  EXPECT_NEAR(capBottom, -p.x * tan10, 0.06f);
}

TEST_F(CharacterMoverTest, FallsOffAnEdgeAndLandsWithoutSinking) {
  world().Clear();
  StaticBox("ledge", {0, 4.5f, 0}, {4, 1, 4});  // top at 5
  StaticBox("ground", {0, -0.5f, 0}, {60, 1, 60});
  GameObject& o = world().CreateObject("player");
  auto& mover = o.AddComponent<CharacterMover>();
  o.transform().SetPosition({0, 5.0f + mover.height * 0.5f + 0.05f, 0});
  Frames(10);
  ASSERT_TRUE(mover.isGrounded());
  // The ledge ends at x 2, so a single move of 3 m leaves the mover in the air about 5 m above the
  // ground.
  mover.Move({3.0f, 0, 0});
  EXPECT_FALSE(mover.isGrounded()) << "beyond the ledge, too far down to snap";
  Frames(120);
  EXPECT_TRUE(mover.isGrounded());
  EXPECT_NEAR(FeetY(mover), 0.0f, 2.5f * mover.skinWidth);
}

TEST_F(CharacterMoverTest, AFastFallStopsOnTheGround) {
  CharacterMover& mover = Mover();
  mover.transform().SetPosition({0, 50, 0});
  // Moves 10 km down from a height of 50 m in one call. No frame follows, so Move itself has to
  // find the ground and set the grounded state.
  mover.Move({0, -1.0e4f, 0});
  EXPECT_TRUE(mover.isGrounded());
  EXPECT_NEAR(FeetY(mover), 0.0f, 2.5f * mover.skinWidth);
}

TEST_F(CharacterMoverTest, TriggersAndItsOwnCollidersAreNoObstacle) {
  CharacterMover& mover = Mover();
  // A 3 m cube around the mover overlaps it from the start. If its own colliders counted, it could
  // not move freely.
  auto& own = mover.gameObject().AddComponent<BoxCollider>();
  own.size = Vector3(3.0f);
  // The zone fills X from 1.5 to 2.5, right across the way to x 3, and is a static box like the
  // walls until it is made a trigger.
  BoxCollider& zone = StaticBox("zone", {2, 1, 0}, {1, 2, 4});
  zone.isTrigger = true;
  mover.Move({3.0f, 0, 0});
  EXPECT_NEAR(mover.transform().position().x, 3.0f, 1e-3f);
}

}  // namespace
