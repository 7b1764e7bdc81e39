// Find-by-type is served from an index of live components by type. After
// every kind of change to the world it must answer exactly what a scan of
// every object would: the same components, in the same order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::Component;
using engine::GameObject;

// Special derives from Marker, so a search for Marker must return both kinds, while Other must
// never turn up in it.
class Marker : public Component {};
class Special : public Marker {};
class Other : public Component {};

// What the index must equal: every object in world order, its components in
// its own order.
template <class T>
std::vector<T*> Scanned(const engine::World& world, bool includeInactive) {
  std::vector<T*> out;
  for (const auto& o : world.objects()) {
    // Objects marked for destruction are passed over even while still in the list. Activity is
    // judged through the hierarchy, so an inactive parent hides its children as well.
    if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (const auto& c : o->components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
  }
  return out;
}

class WorldIndex : public testing_support::EngineTest {
 protected:
  template <class T>
  void ExpectAgrees(const std::string& step) {
    // Both kinds of search are checked at each step, since a change of activity should alter one
    // answer and leave the other alone.
    for (bool inactive : {false, true}) {
      SCOPED_TRACE(step + (inactive ? " (inactive included)" : ""));
      const auto expected = Scanned<T>(world(), inactive);
      EXPECT_EQ(world().FindObjectsOfType<T>(inactive), expected);
      // The single search must give the first of the full list, or null when the list is empty, so
      // order matters here too.
      EXPECT_EQ(world().FindObjectOfType<T>(inactive), expected.empty() ? nullptr : expected.front());
    }
  }
  void ExpectAllAgree(const std::string& step) {
    ExpectAgrees<Marker>(step);
    ExpectAgrees<Special>(step);
    ExpectAgrees<Other>(step);
    // Objects have a transform without anyone adding it, so this covers components that do not
    // come through AddComponent calls in the test.
    ExpectAgrees<engine::Transform>(step);
  }
};

TEST_F(WorldIndex, AnswersAsAScanWouldAfterEveryKindOfChange) {
  GameObject& a = world().CreateObject("a");
  GameObject& b = world().CreateObject("b");
  GameObject& child = world().CreateObject("child");
  child.transform().SetParent(&b.transform(), false);
  // Kept as a pointer for the later step that destroys it; after that step's frame it must not be
  // used again.
  Marker* aMarker = &a.AddComponent<Marker>();
  b.AddComponent<Special>();
  Other* childOther = &child.AddComponent<Other>();
  child.AddComponent<Marker>();

  // The steps share one world and build on each other, so their order matters: b and child are
  // switched on and off before the step that destroys b, which takes child with it.
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"created", [] {}},
      {"a component added later to the oldest object", [&] { a.AddComponent<Special>(); }},
      {"a parent deactivated", [&] { b.SetActive(false); }},
      {"the parent active again", [&] { b.SetActive(true); }},
      {"a child deactivated", [&] { child.SetActive(false); }},
      {"a component destroyed (takes effect at the frame's end)",
       [&] {
         world().Destroy(*aMarker);
         // The component is still in memory at this point, but both the index and the scan must
         // already leave it out.
         ExpectAllAgree("marked, not yet gone");
         Frames(1);
       }},
      {"an object with children destroyed",
       [&] {
         world().Destroy(b);
         Frames(1);
       }},
      {"objects and components made after destruction",
       [&] {
         GameObject& c = world().CreateObject("c");
         c.AddComponent<Other>();
         c.AddComponent<Special>();
       }},
      {"a component destroyed during the frame it was added",
       [&] {
         GameObject& d = world().CreateObject("d");
         // The component is destroyed before it has lived through a single frame, so adding and
         // removing it fall to the same frame.
         world().Destroy(d.AddComponent<Marker>());
         Frames(1);
       }},
  };
  for (const Step& step : steps) {
    // The first step changes nothing, so the starting world is checked before anything is altered.
    step.change();
    ExpectAllAgree(step.what);
  }
  (void)childOther;
}

TEST_F(WorldIndex, ASceneLoadKeepsOnlyWhatIsKeptAcrossLoads) {
  GameObject& kept = world().CreateObject("kept");
  kept.AddComponent<Marker>();
  world().DontDestroyOnLoad(kept);
  // Fifty objects go in one load, which tests bulk removal from the index around the one object
  // that stays.
  for (int i = 0; i < 50; ++i) world().CreateObject("scene" + std::to_string(i)).AddComponent<Special>();
  ExpectAllAgree("before the load");

  engine_.scenes().LoadSceneFromText(
      "Next", R"({"objects": [{"name": "fresh", "components": [{"type": "Light"}]}]})");
  Frames(1);
  ExpectAllAgree("after the load");
  EXPECT_EQ(world().FindObjectsOfType<Marker>().size(), 1u);
  // Nothing of the unloaded scene is left in the index to point at freed memory.
  EXPECT_EQ(world().IndexedCount<Marker>(), 1u);
  // A plain search could hide stale entries by filtering them out; the raw count shows that all
  // fifty are really gone.
  EXPECT_EQ(world().IndexedCount<Special>(), 0u);

  // Clear also removes the object kept across loads. Counting by the base type Component takes in
  // every kind, transforms included, and no frame is needed first.
  world().Clear();
  EXPECT_EQ(world().IndexedCount<Component>(), 0u);
}

}  // namespace
