/*
 * Checks that button clicks in a loaded menu can switch whole objects on and off, including ones
 * that start inactive. The constructor loads the scene, Click fires a button's onClick calls, and
 * these reach the ActiveSwitch of the target object. Scene text links objects by id, such as
 * "panel", while the test helpers look them up by name, such as "Panel".
 */
#include <gtest/gtest.h>

#include "engine/ActiveSwitch.hpp"

#include <stdexcept>
#include <string>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scenes.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

using testing_support::EngineTest;

// A menu: "Open" shows the inactive panel and hides the main one, "Back"
// inside the panel undoes it, "Flip" toggles the panel.
constexpr const char* kScene = R"({"objects": [
  {"id": "main", "name": "Main", "components": [{"type": "ActiveSwitch"},
    {"type": "Button", "text": "Open", "onClick": [
      {"target": "panel", "method": "SetActive", "arg": true},
      {"target": "main", "method": "SetActive", "arg": false}]}]},
  {"id": "panel", "name": "Panel", "active": false, "components": [{"type": "ActiveSwitch"}],
   "children": [{"id": "back", "name": "Back", "components": [{"type": "Button", "text": "Back", "onClick": [
      {"target": "panel", "method": "SetActive", "arg": false},
      {"target": "main", "method": "SetActive", "arg": true}]}]}]},
  {"id": "flip", "name": "Flip", "components": [{"type": "Button", "text": "Flip",
    "onClick": [{"target": "panel", "method": "Toggle"}]}]}
]})";

class ActiveSwitchTest : public EngineTest {
 protected:
  ActiveSwitchTest() { engine_.scenes().LoadSceneFromText("Menu", kScene); }
  // By name, inactive objects included.
  engine::GameObject& Object(const char* name) {
    // Scans the full object list, and throws on a miss because a reference cannot be null.
    for (const auto& o : world().objects())
      if (o->name() == name) return *o;
    throw std::runtime_error(std::string("no object ") + name);
  }
  void Click(const char* name) { Object(name).GetComponent<engine::Button>()->Click(); }
};

TEST_F(ActiveSwitchTest, ButtonsOpenAnInactivePanelAndCloseItAgain) {
  Frames(1);
  Click("Main");
  EXPECT_TRUE(Object("Panel").activeSelf());
  EXPECT_FALSE(Object("Main").activeSelf());
  // Back has no switch of its own; it becomes active through its parent, Panel.
  EXPECT_TRUE(Object("Back").activeInHierarchy());
  Click("Back");
  EXPECT_FALSE(Object("Panel").activeSelf());
  EXPECT_TRUE(Object("Main").activeSelf());
}

TEST_F(ActiveSwitchTest, ToggleFlipsTheObjectsOwnFlag) {
  // No frame has run yet, so the flag must change within the click itself.
  Click("Flip");
  EXPECT_TRUE(Object("Panel").activeSelf());
  Click("Flip");
  EXPECT_FALSE(Object("Panel").activeSelf());
}

}  // namespace
