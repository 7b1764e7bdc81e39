// A scene part: one object written once, placed in several scenes with values
// of their own, and refused clearly when a placement does not fit it.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "common/EngineFixture.hpp"
#include "engine/ActiveSwitch.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/LoadError.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineTest;
using testing_support::TempDir;

// A panel whose back button shows a panel the scene names, with a row only
// some scenes want.
constexpr const char* kPanel = R"({"id": "panel", "name": "Panel", "children": [
  {"id": "back", "name": "Back", "components": [{"type": "Button", "text": "Back",
    "onClick": [{"target": "$back", "component": "ActiveSwitch", "method": "SetActive", "arg": true}]}]},
  {"id": "extra", "name": "Extra", "active": "$extra", "components": [{"type": "Text", "text": "$caption"}]}]})";

// The assets folder, made before the engine that reads it.
struct PartsFolder {
  TempDir dir_;
};

// Bases are built in the order listed, so PartsFolder must come first: WithAssets writes into dir_
// to produce the options that EngineTest is constructed with. Destruction runs the other way
// round, so the folder outlasts the engine.
class SceneParts : public PartsFolder, public EngineTest {
 protected:
  SceneParts() : EngineTest(WithAssets()) {}
  engine::EngineOptions WithAssets() {
    fs::create_directories(dir_.path / "scenes" / "parts");
    // A scene includes a part by its file name without the extension. Loop includes itself, which
    // gives the depth limit something to stop.
    std::ofstream(dir_.path / "scenes" / "parts" / "Panel.json") << kPanel;
    std::ofstream(dir_.path / "scenes" / "parts" / "Loop.json") << R"({"children": [{"include": "Loop"}]})";
    engine::EngineOptions options = DefaultOptions();
    options.assetsDir = dir_.path;
    return options;
  }
  // Takes one or more objects separated by commas and wraps them into a whole scene.
  void Load(const std::string& objects) {
    engine_.scenes().LoadSceneFromText("Test", R"({"objects": [)" + objects + "]}");
  }
  // Destroyed objects are skipped because a test may load a second scene with the same names
  // without running a frame in between. Inactive objects are found too, which the hidden Main
  // needs.
  engine::GameObject& Find(const std::string& name) {
    for (const auto& o : world().objects())
      if (!o->destroyed() && o->name() == name) return *o;
    throw std::runtime_error("no object " + name);
  }
};

TEST_F(SceneParts, EachScenePlacesThePartWithItsOwnValues) {
  // main is the id of the object that the back button must show, and it is passed to the part as
  // the value of $back. The two cases use different ids, so a target fixed in the part could not
  // satisfy both.
  const struct {
    const char* main;
    bool extra;
    const char* caption;
  } cases[] = {{"menu", true, "Shown"}, {"pauseList", false, "Hidden"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    // The value for extra is written without quotes, so that $extra is replaced by a JSON boolean,
    // as the "active" key needs, and not by a string.
    Load(std::string(R"({"id": ")") + c.main +
         R"(", "name": "Main", "active": false, "components": [{"type": "ActiveSwitch"}]},
          {"include": "Panel", "name": "Settings", "position": [1, 2, 3], "with": {"back": ")" +
         c.main + R"(", "extra": )" + (c.extra ? "true" : "false") + R"(, "caption": ")" + c.caption +
         R"("}})");
    // The part calls itself "Panel"; finding it as "Settings" shows that the name given by the
    // placement replaced it.
    engine::GameObject& panel = Find("Settings");
    EXPECT_EQ(panel.transform().localPosition(), engine::Vector3(1, 2, 3)) << "the placement's keys win";
    EXPECT_EQ(Find("Extra").activeSelf(), c.extra);
    EXPECT_EQ(Find("Extra").GetComponent<engine::Text>()->text, c.caption);
    // Main was loaded inactive, so only the click can have made it active.
    Find("Back").GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(Find("Main").activeSelf()) << "the back button shows this scene's panel";
  }
}

TEST_F(SceneParts, APlacementThatDoesNotFitThePartIsRefused) {
  // Each placement has a single fault, so the message can be matched to it. The misspelt case also
  // supplies the correct "caption", otherwise it would be missing a value as well.
  const struct {
    const char* name;
    const char* objects;
    const char* expected;
  } cases[] = {
      {"no such part", R"({"include": "Nope"})", "the part \"Nope\" cannot be read"},
      {"a path for a name", R"({"include": "../Panel"})", "\"../Panel\" is not a part name"},
      {"a value missing", R"({"include": "Panel", "with": {"back": "x", "extra": true}})",
       "needs a value for \"caption\""},
      {"a misspelt value",
       R"({"include": "Panel", "with": {"back": "x", "extra": true, "caption": "c", "capton": "c"}})",
       "has no \"$capton\""},
      {"values not an object", R"({"include": "Panel", "with": [1]})", "key \"with\": expected an object"},
      {"a part that includes itself", R"({"include": "Loop"})", "more than 8 deep"},
  };
  for (const auto& c : cases) {
    try {
      Load(c.objects);
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const engine::LoadError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.expected), std::string::npos) << c.name << ": " << what;
      // The message must also say where the placement stands in the scene; each case has one
      // object, hence index 0.
      EXPECT_NE(what.find("objects[0]"), std::string::npos)
          << c.name << ": names the placing object: " << what;
    }
  }
}

}  // namespace
