// What the exploring player can see: a thing in the camera's frustum, with
// nothing in between, lit by the flashlight, a lamp, its own glow or
// nearness; a fan of rays through the beam for landmarks and boundaries.
#include "game/Sight.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../GameFixture.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/Light.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using game::Sight;
using game::Sighting;
using game::SightingKind;

// Builds small scenes from JSON and checks what the sight query reports from a fixed eye. Load
// writes the ground, the eye and its torch and appends the objects a test passes in; Look then
// finds eye and torch by name, makes an Eye of them and returns the sightings, so Load has to come
// first. One test runs a table of single items through distance, light and obstruction; the other
// checks how larger solids are named, bounded and classed.
class SightTest : public testing_support::GameTest {
 protected:
  SightTest() : GameTest(DefaultOptions(), false) {}

  // The eye 1.6 m up at the origin, looking along +Z, its flashlight (range
  // 28 m, a 50 degree cone) on or off; `more` adds objects.
  void Load(bool lightOn, const std::string& more) {
    // The array is closed after `more`, so `more` must be empty or begin with a comma. The ground
    // box is 1 m thick and centred at -0.5, which puts its top at height 0.
    LoadScene(R"({"objects": [
      {"id": "ground", "name": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [300, 1, 300], "isStatic": true}]},
      {"id": "eye", "name": "Eye", "position": [0, 1.6, 0],
       "components": [{"type": "Camera", "fieldOfView": 60, "near": 0.1, "far": 150}],
       "children": [{"id": "torch", "name": "Torch", "components": [{"type": "Light", "enabled": )" +
              std::string(lightOn ? "true" : "false") +
              R"(, "lightType": "Spot", "range": 28, "spotAngle": 50}]}]})" + more + "]}");
  }

  std::vector<Sighting> Look() {
    engine::GameObject* eye = world().Find("Eye");
    const auto* camera = eye->GetComponent<engine::Camera>();
    const auto* torch = world().Find("Torch")->GetComponent<engine::Light>();
    return Sight::Look(game::Eye::Of(*camera, torch, 16.0f / 9.0f, nullptr), world());
  }

  // A page-sized item (a trigger, as the game's pages are) at `position`.
  static std::string Item(const std::string& tag, const std::string& position, bool glows = false) {
    // Tag and position are pasted in as raw JSON text, so a position is three bare numbers such as
    // "0, 1.4, 10", without brackets. The leading comma lets the result go straight to Load, alone
    // or joined to a wall or lamp.
    return R"(, {"id": "item", "name": "Item", "tag": ")" + tag + R"(", "position": [)" + position +
           R"(], "components": [{"type": "BoxCollider", "size": [0.32, 0.42, 0.06], "isTrigger": true},
           {"type": "MeshRenderer", "mesh": "Quad", "emissive": )" +
           (glows ? "true" : "false") + "}]}";
  }
};

TEST_F(SightTest, AnItemIsSeenOnlyInTheFrustumUnobstructedAndLit) {
  // Spans z 4.5 to 5.5 and heights 0 to 4, so the line from the eye at 1.6 m to a page at 1.4 m,
  // 10 m off, meets it at about 1.5 m.
  const std::string wall =
      R"(, {"id": "wall", "name": "Wall", "position": [0, 2, 5],
            "components": [{"type": "BoxCollider", "size": [6, 4, 1], "isStatic": true}]})";
  const std::string lamp =
      R"(, {"id": "lamp", "name": "Lamp", "position": [7, 3, 10],
            "components": [{"type": "Light", "lightType": "Point", "range": 4}]})";
  struct Case {
    const char* name;
    bool lightOn;
    std::string objects;
    bool seen;
  };
  // A page 7 m aside and 10 m ahead lies about 35 degrees off the axis: outside the torch's 25
  // degree half cone, yet in view, as the lamp row shows. The 24 m page is within the torch's 28 m
  // range and still unseen.
  const Case cases[] = {
      {"a page in the beam", true, Item("Page3", "0, 1.4, 10"), true},
      {"the same page with the light off", false, Item("Page3", "0, 1.4, 10"), false},
      {"a page at arm's length in the dark", false, Item("Page3", "0, 1.4, 1.5"), true},
      {"a page in view but outside the beam", true, Item("Page3", "7, 1.4, 10"), false},
      {"a page outside the beam under a lamp", false, Item("Page3", "7, 1.4, 10") + lamp, true},
      {"a page behind a wall", true, Item("Page3", "0, 1.4, 10") + wall, false},
      {"a page behind the eye", true, Item("Page3", "0, 1.4, -10"), false},
      {"a page too far for the beam to pick out", true, Item("Page3", "0, 1.4, 24"), false},
      {"a glowing battery in the dark", false, Item("Battery", "2, 0.8, 30", true), true},
      {"a glowing battery lost in the fog", false, Item("Battery", "2, 0.8, 45", true), false},
      {"a tag that is not an item", true, Item("Page9", "0, 1.4, 10"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.lightOn, c.objects);
    const auto seen = Look();
    const auto item = std::find_if(seen.begin(), seen.end(), [](const Sighting& s) {
      return s.kind == SightingKind::Page || s.kind == SightingKind::Battery;
    });
    // An ASSERT, because the lines below dereference `item`: a mismatch must end the test here,
    // and rows rightly unseen leave by the continue while `item` is still the end iterator.
    ASSERT_EQ(item != seen.end(), c.seen);
    if (!c.seen) continue;
    EXPECT_EQ(item->id, world().Find("Item")->id());
    // An item's sighting carries the tag, here Page3 or Battery, and not the object's own name,
    // Item.
    EXPECT_EQ(item->name, world().Find("Item")->tag());
    EXPECT_EQ(item->position, world().Find("Item")->transform().position());
  }
}

TEST_F(SightTest, TheBeamShowsLandmarksByTheirWholeObjectAndLongWallsAsBoundariesButNotTrees) {
  // The tree, 3 m aside at 8 m, is about 21 degrees off the axis and so inside the 25 degree half
  // cone: its place does not explain its absence. Hut has no collider of its own; its child does.
  Load(true, R"(, {"id": "hut", "name": "Hut", "children": [
      {"id": "hutWalls", "name": "HutWalls", "position": [-1, 1.5, 12],
       "components": [{"type": "BoxCollider", "size": [4, 3, 4], "isStatic": true}]}]},
    {"id": "tree", "name": "Tree", "position": [3, 5, 8],
     "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 10, "isStatic": true}]},
    {"id": "fence", "name": "Fence", "position": [0, 1.5, 20],
     "components": [{"type": "BoxCollider", "size": [80, 3, 1], "isStatic": true}]})");
  const auto seen = Look();
  bool hut = false, fence = false;
  // Every structure must be Hut and every boundary Fence, so the ground reported as either would
  // fail too. The flags catch the opposite case, where the loop never meets one of them.
  for (const Sighting& s : seen) {
    SCOPED_TRACE(s.name);
    EXPECT_NE(s.name, "Tree");
    if (s.kind == SightingKind::Structure) {
      hut = true;
      EXPECT_EQ(s.id, world().Find("Hut")->id()) << "the landmark, not its part";
      EXPECT_EQ(s.name, "Hut");
      // The walls are 4 m wide around x = -1 and 4 m deep around z = 12, so they span x -3 to 1
      // and z 10 to 14.
      EXPECT_NEAR(s.boundsMin.x, -3.0f, 1e-3f);
      EXPECT_NEAR(s.boundsMax.z, 14.0f, 1e-3f);
    }
    if (s.kind == SightingKind::Boundary) {
      fence = true;
      EXPECT_EQ(s.name, "Fence");
      EXPECT_NEAR(s.normal.z, -1.0f, 1e-3f) << "facing the eye";
    }
  }
  EXPECT_TRUE(hut);
  EXPECT_TRUE(fence);

  // In the dark the same hut, 12 m off, is not seen.
  Load(false, R"(, {"id": "hutWalls", "name": "HutWalls", "position": [-1, 1.5, 12],
       "components": [{"type": "BoxCollider", "size": [4, 3, 4], "isStatic": true}]})");
  EXPECT_TRUE(Look().empty());
}

}  // namespace
