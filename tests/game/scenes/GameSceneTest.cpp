// The level: a fenced night forest with landmarks, page spawn points,
// batteries, the player and the stalker, and the milestone wiring.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../GameFixture.hpp"
#include "engine/Collider.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Physics.hpp"
#include "engine/Scenes.hpp"
#include "engine/Template.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "game/GameManager.hpp"
#include "game/VrakelMan.hpp"

namespace {

using engine::Vector3;
using testing_support::GameTest;

// The fence's inner faces stand at +-79.5 m.
constexpr float kFenceInside = 79.5f;

// Distance in plan: y is left out, so a page at eye height and the spot on the ground before it
// compare by how far apart they stand.
float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class GameScene : public GameTest {
 protected:
  // Loading runs no frame yet. Tests that need what components do when they start, such as the
  // pages being placed, step Frames(1) first; the others see the level as it was authored.
  GameScene() { engine_.scenes().LoadSceneNow("Game"); }

  // Every object of the world with this name, inactive ones included.
  std::vector<engine::GameObject*> Named(const std::string& name) {
    std::vector<engine::GameObject*> out;
    // A destroyed object can still be in the world's list, so it is left out here. The pointers
    // handed back are borrowed: the world goes on owning the objects.
    for (const auto& o : world().objects())
      if (!o->destroyed() && o->name() == name) out.push_back(o.get());
    return out;
  }
  std::vector<Vector3> SpawnPositions() {
    // The positions come in the world's object order, so an index into this list can stand for one
    // spawn point.
    std::vector<Vector3> out;
    for (engine::GameObject* p : Named("SpawnPoint")) out.push_back(p->transform().position());
    return out;
  }
  // Climbs to the topmost ancestor, whose name tells which landmark, fence or forest a wall or
  // collider belongs to.
  static engine::GameObject& Root(engine::GameObject& object) {
    engine::Transform* t = &object.transform();
    while (t->parent() != nullptr) t = t->parent();
    return t->gameObject();
  }
  // Needs an object named Player in the loaded level, since the result of Find is dereferenced
  // directly.
  engine::GameObject& Player() { return *world().Find("Player"); }
};

TEST_F(GameScene, TheForestHasItsTreesOnAGroundOfAtLeast150By150) {
  int trees = 0;
  for (engine::GameObject* tree : Named("Tree")) {
    auto* trunk = tree->GetComponent<engine::CapsuleCollider>();
    auto* bark = tree->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(trunk, nullptr);
    ASSERT_NE(bark, nullptr);
    EXPECT_TRUE(trunk->isStatic);
    EXPECT_EQ(bark->mesh, engine::MeshShape::Cylinder);
    const engine::ColliderGeometry g = trunk->Geometry();
    EXPECT_GE(g.radius, 0.3f);
    EXPECT_LE(g.radius, 0.5f);
    // The centre less half the height is the capsule's lowest point: a trunk 6 m high must have
    // its centre at y = 3.
    EXPECT_NEAR(g.center.y - g.height / 2, 0.0f, 1e-3f) << "trees stand on the ground";
    // One child with a cone mesh is enough to count as a crown.
    bool crown = false;
    for (engine::GameObject* child : tree->ChildObjects())
      if (auto* m = child->GetComponent<engine::MeshRenderer>(); m && m->mesh == engine::MeshShape::Cone)
        crown = true;
    EXPECT_TRUE(crown);
    EXPECT_LT(std::abs(g.center.x), kFenceInside);
    EXPECT_LT(std::abs(g.center.z), kFenceInside);
    ++trees;
  }
  EXPECT_GE(trees, 250);

  // No trunk stands in or against a landmark (the landmarks' boxes are not turned).
  for (engine::BoxCollider* box : world().FindObjectsOfType<engine::BoxCollider>()) {
    const std::string root = Root(box->gameObject()).name();
    // The ground lies under every tree and would fail the check below. rfind with position 0 is a
    // "starts with" test, so it covers each object whose name begins with Fence.
    if (!box->isStatic || root == "Ground" || root.rfind("Fence", 0) == 0) continue;
    const engine::ColliderGeometry g = box->Geometry();
    for (engine::GameObject* tree : Named("Tree")) {
      const Vector3 at = tree->transform().position();
      // Being clear on one axis is enough. With a box centred at x = 10 and 3 m to each side, a
      // tree passes at x below 6 or above 14, whatever its z. The extra metre exceeds the thickest
      // trunk's 0.5 m radius, so bark and wall keep at least half a metre between them.
      EXPECT_TRUE(std::abs(at.x - g.center.x) > g.halfExtents.x + 1.0f ||
                  std::abs(at.z - g.center.z) > g.halfExtents.z + 1.0f)
          << "a tree at " << at.x << ", " << at.z << " stands in " << box->gameObject().name();
    }
  }

  // From 20 m up the first thing hit must be the ground, so nothing may stand over the point (5,
  // 5). The 40 m reach is more than the drop.
  const auto down = engine::Physics::Raycast({5, 20, 5}, {0, -1, 0}, 40.0f);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->gameObject->name(), "Ground");
  const engine::ColliderGeometry ground = down->collider->Geometry();
  EXPECT_TRUE(down->collider->isStatic);
  // Half extents run from the centre to a face, so they are doubled to give the full side.
  EXPECT_GE(2 * ground.halfExtents.x, 150.0f);
  EXPECT_GE(2 * ground.halfExtents.z, 150.0f);
  EXPECT_NEAR(ground.center.y + ground.halfExtents.y, 0.0f, 1e-4f) << "the ground's top is level at y = 0";
  EXPECT_GE(ground.halfExtents.x, kFenceInside) << "the ground reaches the fence";
}

TEST_F(GameScene, SpawnPointsSitOnTheWallsOfAtLeastSixLandmarks) {
  const std::vector<engine::GameObject*> points = Named("SpawnPoint");
  ASSERT_GE(points.size(), 16u);
  std::set<std::string> landmarks;
  for (engine::GameObject* point : points) {
    const Vector3 at = point->transform().position();
    // A page faces away from its wall: the wall lies along the point's forward.
    const Vector3 forward = point->transform().forward();
    // The ray starts 0.3 m in front of the point and ends 0.3 m behind it, so a point lying
    // exactly on the wall's surface still gives a hit.
    const auto wall = engine::Physics::Raycast(at - forward * 0.3f, forward, 0.6f);
    ASSERT_TRUE(wall) << "no wall behind the spawn point at " << at.x << ", " << at.z;
    EXPECT_TRUE(wall->collider->isStatic);
    // The wall must be drawn as well: a page on a bare collider would seem to hang in the air.
    EXPECT_NE(wall->gameObject->GetComponent<engine::MeshRenderer>(), nullptr);
    const std::string root = Root(*wall->gameObject).name();
    EXPECT_TRUE(root != "Ground" && root != "Forest" && root.rfind("Fence", 0) != 0) << root;
    // The set keeps each root name once, so several points on one landmark count as one.
    landmarks.insert(root);
    EXPECT_GT(at.y, 0.5f);
    EXPECT_LT(at.y, 2.0f) << "within reach of the pick ray from the eyes";
    for (engine::GameObject* tree : Named("Tree"))
      EXPECT_GT(Horizontal(tree->transform().position(), at), 2.0f) << "a tree stands at a spawn point";
  }
  EXPECT_GE(landmarks.size(), 6u);
}

TEST_F(GameScene, SpawnPagesListsEverySpawnPointAndTheEightPageTemplates) {
  // The scene file as data: which points and templates SpawnPages was given.
  std::ifstream file(engine_.scenes().PathOf("Game"));
  const nlohmann::json scene = nlohmann::json::parse(file);
  std::set<std::string> listed;
  std::vector<std::string> templates;
  // A std::function rather than an auto lambda, because it calls itself for the children of each
  // object.
  std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& objects) {
    for (const auto& o : objects) {
      for (const auto& c : o.value("components", nlohmann::json::array()))
        if (c["type"] == "SpawnPages") {
          // A set, so a point listed twice counts once and leaves the total below the number of
          // spawn points in the world.
          for (const auto& p : c["SpawnPagesPoint"]) listed.insert(p["ref"].get<std::string>());
          for (const auto& t : c["pages"]) templates.push_back(t["template"].get<std::string>());
        }
      if (o.contains("children")) visit(o["children"]);
    }
  };
  visit(scene["objects"]);
  EXPECT_EQ(listed.size(), Named("SpawnPoint").size());
  ASSERT_EQ(templates.size(), 8u);
  // The order matters too: the template at index 0 must carry the tag Page1, the one at index 7
  // Page8. A template without a tag reads as an empty string and fails.
  for (int i = 0; i < 8; ++i) {
    const engine::Template* t = engine_.scenes().FindTemplate(templates[static_cast<std::size_t>(i)]);
    ASSERT_NE(t, nullptr) << templates[static_cast<std::size_t>(i)];
    EXPECT_EQ(t->definition().value("tag", ""), "Page" + std::to_string(i + 1));
  }
}

TEST_F(GameScene, AfterTheFirstFrameEightPagesStandAtDistinctSpawnPoints) {
  // The pages are put in place during this first frame.
  Frames(1);
  const std::vector<Vector3> points = SpawnPositions();
  std::set<std::size_t> used;
  for (int n = 1; n <= 8; ++n) {
    const auto pages = world().FindGameObjectsWithTag("Page" + std::to_string(n));
    ASSERT_EQ(pages.size(), 1u) << "Page" << n;
    ASSERT_NE(pages[0]->GetComponent<engine::Collider>(), nullptr) << "the pick ray needs a collider";
    const Vector3 at = pages[0]->transform().position();
    // The list's size stands for "not found", as no valid index can equal it.
    std::size_t index = points.size();
    for (std::size_t i = 0; i < points.size(); ++i)
      if (glm::length(points[i] - at) < 1e-3f) index = i;
    ASSERT_LT(index, points.size()) << "Page" << n << " is not at a spawn point";
    // insert reports false in second when the index was already there, which means an earlier page
    // took the same point.
    EXPECT_TRUE(used.insert(index).second) << "two pages share a spawn point";
  }
}

TEST_F(GameScene, BatteriesLieWithinReach) {
  const auto batteries = world().FindGameObjectsWithTag("Battery");
  ASSERT_GE(batteries.size(), 4u);
  for (engine::GameObject* battery : batteries) {
    EXPECT_NE(battery->GetComponent<engine::Collider>(), nullptr);
    const Vector3 at = battery->transform().position();
    const auto path = engine::NavMesh::FindPath(Player().transform().position(), at);
    ASSERT_FALSE(path.empty());
    // A path that is not empty may still stop short of its goal, so its last point is what gets
    // measured.
    EXPECT_LT(Horizontal(path.back(), at), 1.5f) << "battery at " << at.x << ", " << at.z;
  }
}

// The path's goal is the spot a player stands on to take a page there: on
// the ground, a little in front of the page.
TEST_F(GameScene, EverySpawnPointCanBeWalkedToFromThePlayersStart) {
  const Vector3 start = Player().transform().position();
  ASSERT_TRUE(engine::NavMesh::NearestPoint(start, 1.0f)) << "the start is on the mesh";
  for (engine::GameObject* point : Named("SpawnPoint")) {
    const Vector3 at = point->transform().position();
    // Forward points into the wall, so going against it steps out in front of the page: at (10,
    // 1.4, 5) with forward (0, 0, 1) the player stands at (10, 0, 4.1).
    Vector3 stand = at - point->transform().forward() * 0.9f;
    stand.y = 0.0f;
    const auto path = engine::NavMesh::FindPath(start, stand);
    ASSERT_FALSE(path.empty()) << at.x << ", " << at.z;
    EXPECT_LT(Horizontal(path.back(), stand), 0.6f)
        << "the path to " << at.x << ", " << at.z << " ends at " << path.back().x << ", " << path.back().z;
    EXPECT_NEAR(path.back().y, 0.0f, 0.3f);
    EXPECT_LT(Horizontal(stand, at), 5.0f - 1.0f) << "the page is within the pick ray's reach";
  }
}

TEST_F(GameScene, ThePlayerStartsInAClearingFarFromTheStalker) {
  Frames(1);
  const Vector3 start = Player().transform().position();
  for (engine::GameObject* tree : Named("Tree"))
    EXPECT_GT(Horizontal(tree->transform().position(), start), 10.0f);
  // The figure's authored spot is far off (it re-rolls near the player when it starts).
  std::ifstream file(engine_.scenes().PathOf("Game"));
  const nlohmann::json scene = nlohmann::json::parse(file);
  for (const auto& o : scene["objects"])
    if (o.value("id", "") == "stalker") {
      // Read from the file because the frame above has already let the figure move from its
      // authored place.
      const Vector3 at(o["position"][0].get<float>(), o["position"][1].get<float>(),
                       o["position"][2].get<float>());
      EXPECT_GT(Horizontal(at, start), 60.0f);
    }
}

// Walks the player with W towards each side of the fence; it must stay inside.
TEST_F(GameScene, ThePlayerCannotWalkOutThroughTheFence) {
  Frames(1);
  struct Side {
    const char* name;
    // In degrees: 0 looks along +z, 90 along +x, matching the outward vector beside it.
    float yaw;  // facing the fence
    Vector3 outward;
  };
  const Side sides[] = {{"north", 0.0f, {0, 0, 1}},
                        {"east", 90.0f, {1, 0, 0}},
                        {"south", 180.0f, {0, 0, -1}},
                        {"west", -90.0f, {-1, 0, 0}}};
  auto& look = *world().Find("PlayerCamera")->GetComponent<engine::FirstPersonLook>();
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    // From the centre along the old road to the north; for the other sides
    // from 10 m inside the fence, where nothing but the fence is in the way.
    Vector3 start(0.0f, 0.92f, 0.0f);
    // True for east, south and west; only north has a positive z and keeps the start at the
    // centre.
    if (side.outward.z <= 0.0f) {
      // Swapping x and z gives a direction along the fence: for east, (1, 0, 0) becomes (0, 0, 1).
      const Vector3 lateral(side.outward.z, 0.0f, side.outward.x);
      bool found = false;
      // Tries up to 49 places along the side, 2.5 m apart, and stops at the first with a free
      // line.
      for (float offset = -60.0f; offset <= 60.0f && !found; offset += 2.5f) {
        const Vector3 candidate =
            side.outward * (kFenceInside - 10.0f) + lateral * offset + Vector3(0, 0.92f, 0);
        bool clear = true;
        // Three parallel rays, 1 m across in all, keep a trunk just beside the middle line from
        // catching the player's body. Each must meet the fence first, and 12 m reaches past the 10
        // m to it.
        for (float s : {-0.5f, 0.0f, 0.5f}) {
          const auto hit = engine::Physics::Raycast(candidate + lateral * s, side.outward, 12.0f);
          clear = clear && hit && hit->gameObject->name().rfind("Fence", 0) == 0;
        }
        if (clear) {
          start = candidate;
          found = true;
        }
      }
      ASSERT_TRUE(found) << "no free line to the fence";
    }
    Player().transform().SetPosition(start);
    look.SetView(side.yaw, 0.0f);
    // Lets the new position and view take effect before the key goes down.
    Frames(2);
    Press(engine::Key::W);
    // The walk has to pass 76.5 m. From the centre that is 76.5 m in 40 s, from 69.5 m only 7 m in
    // 8 s; both leave time to push against the fence.
    Seconds(side.outward.z > 0.0f ? 40.0 : 8.0);
    // Without the release the next side would begin with W still held.
    Release(engine::Key::W);
    const Vector3 end = Player().transform().position();
    // The dot product measures progress towards this side whatever its sign: x = -78 on the west
    // side gives 78.
    const float along = glm::dot(end, side.outward);
    EXPECT_GT(along, kFenceInside - 3.0f) << "the walk did not reach the fence";
    EXPECT_LT(along, kFenceInside) << "the player went through the fence";
  }
}

// The level starts it a little farther off than its own default chase
// distance (34 rather than 30 units, where the tearing has not yet begun), so
// the dread has somewhere to grow from; the rest is its own tuning.
TEST_F(GameScene, TheStalkerStartsWithItsOwnTuningAndKeepsWithinChaseDistance) {
  Frames(1);
  // A component built outside the world carries the class's own default values, so the test
  // follows a change in tuning without being edited.
  const game::VrakelMan defaults;
  auto& stalker = Get<game::VrakelMan>("Vrakel");
  EXPECT_FLOAT_EQ(stalker.teleportDistance, defaults.teleportDistance);
  EXPECT_FLOAT_EQ(stalker.chaseDistance, 34.0f);
  EXPECT_FLOAT_EQ(stalker.raycastDistance, defaults.raycastDistance);
  EXPECT_FLOAT_EQ(stalker.lookTimeThreshold, defaults.lookTimeThreshold);
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    // Checked after each frame, so the figure may not be out of range even for one of them.
    EXPECT_LE(glm::distance(world().Find("Vrakel")->transform().position(), Player().transform().position()),
              stalker.chaseDistance);
  }
}

TEST_F(GameScene, AmbientSoundsComeEveryFiveToFifteenSecondsFromFiveMetresAway) {
  Frames(1);
  engine::GameObject& ambience = *world().Find("Ambience");
  Vector3 last = ambience.transform().position();
  double previous = 0.0;
  int moves = 0;
  // Counts 60 frames to the second, so this is 40 s of game time.
  for (int frame = 1; frame <= 60 * 40; ++frame) {
    Frames(1);
    const Vector3 now = ambience.transform().position();
    // The object stays put between sounds, so a change of position is taken as the moment of a new
    // one.
    if (glm::distance(now, last) < 1e-4f) continue;
    const double at = frame / 60.0;
    // The 0.05 s allowance is three frames, for waits that end between two frames.
    EXPECT_GE(at - previous, 5.0 - 0.05) << "sound " << moves + 1;
    EXPECT_LE(at - previous, 15.0 + 0.05) << "sound " << moves + 1;
    EXPECT_NEAR(Horizontal(now, Player().transform().position()), 5.0f, 0.01f) << "sound " << moves + 1;
    previous = at;
    last = now;
    ++moves;
  }
  // Even at the longest wait of 15 s, sounds fall at 15 and 30 s; a third might come only at 45.
  EXPECT_GE(moves, 2) << "40 s hold at least two sounds";
}

TEST_F(GameScene, EachMilestoneMakesTheStalkerMoreDangerousAndTheLastPageWins) {
  Frames(1);
  auto& manager = Get<game::GameManager>("GameManager");
  auto& stalker = Get<game::VrakelMan>("Vrakel");
  // In the order a match reaches them. The effects add up, as each one is compared with the values
  // the one before it left.
  engine::SceneEvent* milestones[] = {&manager.OnCollect1Page, &manager.OnCollect3Pages,
                                      &manager.OnCollect5Pages, &manager.OnCollect7Pages};
  for (engine::SceneEvent* milestone : milestones) {
    // Copied before the event fires, since the scene's wiring changes the stalker's own fields.
    const float chase = stalker.chaseDistance, teleport = stalker.teleportDistance,
                ray = stalker.raycastDistance;
    // Fired directly, with no page taken, so only what the scene connects to the event is tested.
    milestone->Invoke();
    EXPECT_LT(stalker.chaseDistance, chase);
    EXPECT_LT(stalker.teleportDistance, teleport);
    EXPECT_GT(stalker.raycastDistance, ray);
    // A re-roll lands 12 units off at least: a chase distance inside that
    // would have it re-roll on every frame.
    EXPECT_GT(stalker.chaseDistance, 12.0f) << "never inside the re-roll's minimum";
  }
  manager.OnCollectAllPages.Invoke();
  // Just short of the 7 s in all, the level must still be running; 0.3 s more brings it to 7.2 s
  // and past the change.
  Seconds(6.9);
  EXPECT_EQ(engine_.scenes().activeSceneName(), "Game");
  Seconds(0.3);
  EXPECT_EQ(engine_.scenes().activeSceneName(), "Titles") << "5 s to the ending, 2 s of ending";
}

}  // namespace
