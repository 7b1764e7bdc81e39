/*
 * Checks when StartEvent components make their calls, judged by a lamp whose enabled flag shows
 * what has run. The fixture's constructor loads the scene, so each test body starts with a loaded
 * world in which no frame has passed yet.
 */
#include <gtest/gtest.h>

#include "engine/StartEvent.hpp"

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Light.hpp"
#include "engine/Scenes.hpp"
#include "engine/World.hpp"

namespace {

using testing_support::EngineTest;

// Each start of the event flips the lamp once, so the lamp's state counts the
// calls modulo 2 and the Toggle method tells whether the event ran at all.
constexpr const char* kScene = R"({"objects": [
  {"id": "lamp", "name": "Lamp", "components": [{"type": "Light", "enabled": false}]},
  {"id": "trigger", "name": "Trigger", "components": [{"type": "StartEvent",
    "onStart": [{"target": "lamp", "component": "Light", "method": "Toggle"}]}]},
  {"id": "late", "name": "Late", "active": false, "components": [{"type": "StartEvent",
    "onStart": [{"target": "lamp", "component": "Light", "method": "SetEnabled", "arg": false}]}]}
]})";

class StartEventTest : public EngineTest {
 protected:
  StartEventTest() { engine_.scenes().LoadSceneFromText("Start", kScene); }
  engine::Light& lamp() { return *world().Find("Lamp")->GetComponent<engine::Light>(); }
};

TEST_F(StartEventTest, FiresOnceOnTheFirstFrameNotOnLoad) {
  EXPECT_FALSE(lamp().enabled()) << "loading alone calls nothing";
  Frames(1);
  EXPECT_TRUE(lamp().enabled());
  // Five more frames, an odd number: a Toggle on each would make six in all and leave the lamp
  // off.
  Frames(5);
  EXPECT_TRUE(lamp().enabled()) << "a second call would have switched it off again";
}

// The ASSERT pins the lamp as on while the late object is still inactive, so the switch to off
// after activation shows its SetEnabled call arriving.
TEST_F(StartEventTest, AnInactiveObjectFiresWhenItIsActivated) {
  Frames(3);
  ASSERT_TRUE(lamp().enabled());
  for (const auto& o : world().objects())
    if (o->name() == "Late") o->SetActive(true);
  Frames(1);
  EXPECT_FALSE(lamp().enabled());
}

}  // namespace
