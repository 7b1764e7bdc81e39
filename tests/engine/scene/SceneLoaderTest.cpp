/*
 * Checks how scene text becomes objects: field values, references, events, templates, kept objects
 * and loading by name, and how bad text is refused. Registered test types give the loader one
 * field for each kind of value, and Load puts a full scene into the world that most tests start
 * from. LoadSceneFromText takes effect at once and throws LoadError on bad data, while LoadScene
 * takes a name, waits for the end of the frame and logs its errors. The rejection tests load a
 * good scene first, so that they can show it survives.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/Scenes.hpp"
#include "engine/Template.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::Component;
using engine::GameObject;
using engine::LoadError;
using testing_support::EngineTest;

enum class Mood { Calm = 0, Angry = 1 };
// Scene text names enum values by these strings, and the type name appears in the error for an
// unknown one.
ENGINE_REGISTER_ENUM(Mood, {{"Calm", 0}, {"Angry", 1}});

struct Range {
  float min = 0, max = 0;
};
ENGINE_REGISTER_STRUCT(Range) { type.Field("min", &Range::min).Field("max", &Range::max); }

class Target : public Component {
 public:
  float distance = 0;
  int hits = 0;
  std::string lastText;
  void SetDistance(float d) { distance = d; }
  void Hit() { ++hits; }
  void Say(const std::string& text) { lastText = text; }
};
// Scene events can call only what is registered. The three methods cover a number, no argument and
// a string.
ENGINE_REGISTER_COMPONENT(Target) {
  type.Method("SetDistance", &Target::SetDistance).Method("Hit", &Target::Hit).Method("Say", &Target::Say);
}

// One field for each kind of value the loader converts. The pointers refer to objects, components
// and templates held elsewhere; this component does not own them.
class Settings : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  Mood mood = Mood::Calm;
  engine::Vector3 offset{0};
  engine::Color tint{0};
  Range range;
  std::vector<int> numbers;
  Target* target = nullptr;
  engine::Transform* anchor = nullptr;
  GameObject* panel = nullptr;
  std::vector<engine::Transform*> points;
  const engine::Template* page = nullptr;
  engine::SceneEvent onDone;
};
// The strings are the keys used in scene text. A key that is not registered here is rejected as an
// unknown field.
ENGINE_REGISTER_COMPONENT(Settings) {
  type.Field("flag", &Settings::flag)
      .Field("count", &Settings::count)
      .Field("speed", &Settings::speed)
      .Field("label", &Settings::label)
      .Field("mood", &Settings::mood)
      .Field("offset", &Settings::offset)
      .Field("tint", &Settings::tint)
      .Field("range", &Settings::range)
      .Field("numbers", &Settings::numbers)
      .Field("target", &Settings::target)
      .Field("anchor", &Settings::anchor)
      .Field("panel", &Settings::panel)
      .Field("points", &Settings::points)
      .Field("page", &Settings::page)
      .Field("onDone", &Settings::onDone);
}

// The settings object comes first and refers to ids that appear further down, so references can be
// resolved only once all the objects are known. The same id "stalker" yields a Target for one
// field and a Transform for another, depending on the field's type. The first event call names its
// component and the other two leave it out, so both forms are covered.
constexpr const char* kScene = R"({
  "objects": [
    {"id": "settings", "components": [{"type": "Settings",
      "flag": true, "count": -3, "speed": 2.5, "label": "Ночь", "mood": "Angry",
      "offset": [1, 2, 3], "tint": "#ff000080", "range": {"min": 1, "max": 9}, "numbers": [4, 5],
      "target": {"ref": "stalker"}, "anchor": {"ref": "stalker"}, "panel": {"ref": "panel"},
      "points": [{"ref": "p1"}, {"ref": "p2"}], "page": {"template": "page"},
      "onDone": [
        {"target": "stalker", "component": "Target", "method": "SetDistance", "arg": 20},
        {"target": "stalker", "method": "Hit"},
        {"target": "stalker", "method": "Say", "arg": "found"}
      ]}]},
    {"id": "stalker", "name": "Stalker", "tag": "Enemy", "position": [0, 0, 5], "rotation": [0, 90, 0],
     "components": [{"type": "Target"}]},
    {"id": "panel", "active": false, "children": [
      {"id": "p1", "name": "Point1", "position": [1, 0, 0]},
      {"id": "p2", "name": "Point2", "position": [2, 0, 0]}
    ]}
  ],
  "templates": [
    {"id": "page", "name": "Page", "tag": "Page1", "components": [{"type": "Target"}],
     "children": [{"name": "Ink", "position": [0, 1, 0]}]}
  ]
})";

class SceneLoaderTest : public EngineTest {
 protected:
  Settings& Load() {
    engine_.scenes().LoadSceneFromText("Test", kScene);
    auto* s = world().FindObjectOfType<Settings>();
    EXPECT_NE(s, nullptr);
    return *s;
  }
};

TEST_F(SceneLoaderTest, FieldsReferencesAndHierarchyComeFromData) {
  Settings& s = Load();
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.count, -3);
  EXPECT_FLOAT_EQ(s.speed, 2.5f);
  EXPECT_EQ(s.label, "Ночь");
  EXPECT_EQ(s.mood, Mood::Angry);
  EXPECT_EQ(s.offset, engine::Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(s.tint.r, 1.0f);
  // The last byte of #ff000080 is 0x80, so alpha is 128 of 255, about 0.502.
  EXPECT_NEAR(s.tint.a, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(s.range.max, 9.0f);
  EXPECT_EQ(s.numbers, (std::vector<int>{4, 5}));

  GameObject* stalker = world().Find("Stalker");
  ASSERT_NE(stalker, nullptr);
  EXPECT_EQ(s.target, stalker->GetComponent<Target>());
  EXPECT_EQ(s.anchor, &stalker->transform());
  EXPECT_EQ(stalker->tag(), "Enemy");
  // A turn of 90 degrees about y swings forward from +z to +x.
  EXPECT_NEAR(stalker->transform().forward().x, 1.0f, 1e-5);
  ASSERT_NE(s.panel, nullptr);
  EXPECT_FALSE(s.panel->activeSelf());
  ASSERT_EQ(s.points.size(), 2u);
  EXPECT_EQ(s.points[1]->parent(), &s.panel->transform());
  // Point2 is not switched off itself; it is inactive because its parent panel is.
  EXPECT_FALSE(s.points[1]->gameObject().activeInHierarchy());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Scene Test loaded."));
}

TEST_F(SceneLoaderTest, SceneEventsCallMethodsWithTheirArguments) {
  Settings& s = Load();
  int listened = 0;
  s.onDone.AddListener([&] { ++listened; });
  s.onDone.Invoke();
  Target* t = s.target;
  EXPECT_FLOAT_EQ(t->distance, 20.0f);  // the whole number 20 passed to a float method
  EXPECT_EQ(t->hits, 1);
  EXPECT_EQ(t->lastText, "found");
  EXPECT_EQ(listened, 1);

  // A destroyed target is skipped, the listeners still run.
  world().Destroy(t->gameObject());
  // The frame lets the destruction finish before the event fires again. From here on t must not be
  // used, since its object is gone.
  Frames(1);
  s.onDone.Invoke();
  EXPECT_EQ(listened, 2);
}

TEST_F(SceneLoaderTest, TemplatesAreCopiedAtAPose) {
  Settings& s = Load();
  ASSERT_NE(s.page, nullptr);
  // The pose applies to the root and the children follow it. Ink sits at (0, 1, 0) inside the
  // page, and a half turn about y leaves that offset alone, so at (3, 0, 4) it lands on (3, 1, 4).
  // The same turn points forward to -z.
  GameObject& copy = world().Instantiate(*s.page, {3, 0, 4}, engine::FromEuler({0, 180, 0}));
  GameObject& second = world().Instantiate(*s.page, {-3, 0, 0}, engine::IdentityRotation());
  EXPECT_NE(&copy, &second);
  EXPECT_EQ(copy.tag(), "Page1");
  EXPECT_NE(copy.GetComponent<Target>(), nullptr);
  ASSERT_EQ(copy.transform().childCount(), 1);
  const auto ink = copy.transform().GetChild(0)->position();
  EXPECT_NEAR(ink.x, 3.0f, 1e-5);
  EXPECT_NEAR(ink.y, 1.0f, 1e-5);
  EXPECT_NEAR(copy.transform().forward().z, -1.0f, 1e-5);
  // Only the two copies are found: the template itself is not an object in the world.
  EXPECT_EQ(world().FindGameObjectsWithTag("Page1").size(), 2u);
}

// Counts its own updates, so a test can tell whether the same instance kept running across a scene
// load.
class Keeper : public Component {
 public:
  int frames = 0;
  void Update() override { ++frames; }
};
ENGINE_REGISTER_COMPONENT(Keeper) {}

TEST_F(SceneLoaderTest, KeptObjectsSurviveSceneLoadsAndTheRestIsReplaced) {
  Load();
  auto& keeper = world().CreateObject("keeper").AddComponent<Keeper>();
  world().DontDestroyOnLoad(keeper.gameObject());
  Frames(3);
  engine_.scenes().LoadSceneFromText("Second", R"({"objects": [{"name": "Only"}]})");
  Frames(2);
  EXPECT_EQ(world().Find("Stalker"), nullptr);
  EXPECT_NE(world().Find("Only"), nullptr);
  EXPECT_EQ(world().Find("keeper"), &keeper.gameObject());
  // Three frames before the load and two after it: the component was neither recreated nor paused.
  EXPECT_EQ(keeper.frames, 5);
  EXPECT_EQ(engine_.scenes().activeSceneName(), "Second");
}

TEST_F(SceneLoaderTest, UnknownSceneNameIsAnErrorAndTheSceneStays) {
  Load();
  for (const char* name : {"NoSuchScene", "../etc/passwd", ""}) {
    engine_.scenes().LoadScene(name);
    // A load by name happens at the end of the frame, so the frame must pass before an unchanged
    // scene name proves anything.
    Frames(1);
    EXPECT_EQ(engine_.scenes().activeSceneName(), "Test") << name;
  }
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "\"NoSuchScene\" cannot be loaded"));
  EXPECT_NE(world().Find("Stalker"), nullptr);
}

// Bad data: each case names the file, the object and what is wrong, and
// leaves the world as it was.
TEST_F(SceneLoaderTest, BadDataIsRejectedWithWhereAndWhat) {
  // Every string in expected must occur somewhere in the error message. Indexes in messages count
  // from zero, so "entry 1" is the second number in the list and "call 0" the first event call.
  // The out-of-range count, 3000000000, is above the int limit of 2147483647, and 1e400 is above
  // the largest double, about 1.8e308.
  struct Case {
    const char* name;
    const char* text;
    std::vector<const char*> expected;
  } cases[] = {
      {"syntax", "{\"objects\": [\n  {\"id\": \"a\",}\n]}", {"Bad.json: line 2", "JSON"}},
      {"number beyond a double",
       R"({"objects": [{"id": "a", "position": [1e400, 0, 0]}]})",
       {"Bad.json", "JSON number overflow", "1e400"}},
      {"unknown type",
       R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
       {"Bad.json", "object \"a\"", "unknown component type \"Nope\""}},
      {"unknown field",
       R"({"objects": [{"id": "a", "components": [{"type": "Settings", "colour": 1}]}]})",
       {"object \"a\"", "component Settings", "unknown field \"colour\""}},
      {"wrong type",
       R"({"objects": [{"id": "a", "components": [{"type": "Settings", "speed": "fast"}]}]})",
       {"object \"a\"", "component Settings", "field \"speed\"", "expected a number"}},
      {"int out of range",
       R"({"objects": [{"id": "a", "components": [{"type": "Settings", "count": 3000000000}]}]})",
       {"field \"count\"", "out of range"}},
      {"missing reference",
       R"({"objects": [{"id": "a", "components": [{"type": "Settings", "target": {"ref": "ghost"}}]}]})",
       {"field \"target\"", "no object has the id \"ghost\""}},
      {"reference without the component",
       R"({"objects": [{"id": "a", "components": [{"type": "Settings", "target": {"ref": "a"}}]}]})",
       {"field \"target\"", "has no Target component"}},
      {"bad enum",
       R"({"objects": [{"id": "a", "components": [{"type": "Settings", "mood": "Sad"}]}]})",
       {"field \"mood\"", "\"Sad\" is not a Mood"}},
      {"bad list entry",
       R"({"objects": [{"id": "a", "components": [{"type": "Settings", "numbers": [1, "two"]}]}]})",
       {"field \"numbers\"", "entry 1"}},
      {"event method missing",
       R"({"objects": [{"id": "a", "components": [{"type": "Settings", "onDone": [{"target": "a", "method": "Fly"}]}]}]})",
       {"field \"onDone\"", "call 0", "\"Fly\""}},
      {"event argument of the wrong type",
       R"({"objects": [{"id": "t", "components": [{"type": "Target"}]}, {"id": "a", "components": [{"type": "Settings", "onDone": [{"target": "t", "method": "SetDistance", "arg": "far"}]}]}]})",
       {"field \"onDone\"", "SetDistance takes a number"}},
      {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", {"the id \"a\" is used twice"}},
      {"unknown object key",
       R"({"objects": [{"id": "a", "colour": 1}]})",
       {"object \"a\"", "unknown key \"colour\""}},
      {"bad template",
       R"({"templates": [{"id": "t", "components": [{"type": "Settings", "speed": true}]}]})",
       {"template \"t\"", "field \"speed\""}},
      {"missing template",
       R"({"objects": [{"id": "a", "components": [{"type": "Settings", "page": {"template": "x"}}]}]})",
       {"field \"page\"", "no template has the id \"x\""}},
  };
  // Loading a good scene first gives each failed load something it could damage: the scene name
  // and the number of objects must stay the same after every case.
  Load();
  const std::size_t objectsBefore = world().objects().size();
  for (const Case& c : cases) {
    try {
      engine_.scenes().LoadSceneFromText("Bad", c.text);
      // Reached only if no exception was thrown, which means the bad text was accepted.
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const LoadError& e) {
      const std::string what = e.what();
      for (const char* part : c.expected)
        EXPECT_NE(what.find(part), std::string::npos) << c.name << ": " << what;
    }
    EXPECT_EQ(engine_.scenes().activeSceneName(), "Test") << c.name;
    EXPECT_EQ(world().objects().size(), objectsBefore) << c.name;
  }
}

// Text no scene may hold: a NUL byte (the JSON reader would stop there and
// load what came before) and nesting past the reader's depth limit (copying
// a template nested 100,000 deep overflowed the stack; children nested 4,000
// deep took 18 s). Each is refused at once, naming the file and the place.
TEST_F(SceneLoaderTest, NulBytesAndDeepNestingAreRefusedWithWhere) {
  // Repeats the opening text, adds the inner text, then closes as often: depth 2 with "[", "1" and
  // "]" gives [[1]].
  auto nested = [](int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  // Opens one object and its children array, so each repeat adds two levels of JSON nesting and
  // has to be closed by "]}".
  const std::string children = R"({"children": [)";
  const struct {
    const char* name;
    // Held as std::string because one case contains a NUL byte, at which a plain C string would
    // end.
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"NUL after the scene",
       std::string("{\"objects\":[]}\0garbage", 22),
       {"Bad.json: line 1, column 15: JSON text cannot hold a NUL byte"}},
      {"template value nested 100,000 deep",
       R"({"templates": [{"id": "t", "components": [{"type": "Settings", "numbers": )" +
           nested(100000, "[", "1", "]") + "}]}]}",
       {"Bad.json: templates[0].components[0].numbers[0][0][0]...",
        ": JSON values nested more than 256 levels deep"}},
      {"children nested 4,000 deep",
       R"({"objects": [)" + nested(4000, children, "{}", "]}") + "]}",
       {"Bad.json: objects[0].children[0].children[0].children[0]...",
        ": JSON values nested more than 256 levels deep"}},
      {"children nested 100,000 deep",
       R"({"objects": [)" + nested(100000, children, "{}", "]}") + "]}",
       {"Bad.json: objects[0].children[0].children[0].children[0]...",
        ": JSON values nested more than 256 levels deep"}},
  };
  Load();
  const std::size_t objectsBefore = world().objects().size();
  for (const auto& c : cases) {
    // Adds the case name to the failures inside this pass, so the checks need not repeat it.
    SCOPED_TRACE(c.name);
    try {
      engine_.scenes().LoadSceneFromText("Bad", c.text);
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      const std::string what = e.what();
      for (const std::string& part : c.expected) EXPECT_NE(what.find(part), std::string::npos) << what;
    }
    EXPECT_EQ(engine_.scenes().activeSceneName(), "Test");
    EXPECT_EQ(world().objects().size(), objectsBefore);
  }

  // Within the limit, a deep hierarchy still loads: 120 children deep.
  std::string deep = R"({"objects": [)" + nested(120, children, R"({"id": "leaf"})", "]}") + "]}";
  // The 120 repeats nest 240 levels, the outer object and its list add two and the leaf one more:
  // 243, just under the limit of 256.
  engine_.scenes().LoadSceneFromText("Deep", deep);
  // The leaf has an id but no name, and is found by its id.
  const GameObject* leaf = world().Find("leaf");
  ASSERT_NE(leaf, nullptr);
  int parents = 0;
  // Walks up to the root, whose parent is null. Each of the 120 repeats is one ancestor.
  for (const engine::Transform* t = leaf->transform().parent(); t != nullptr; t = t->parent()) ++parents;
  EXPECT_EQ(parents, 120);
}

TEST_F(SceneLoaderTest, ScenesLoadByNameFromTheScenesFolder) {
  // Declared before the engine that reads from it, so the folder is removed only after that engine
  // is gone.
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path / "scenes");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // engine looks for it.
  std::ofstream(dir.path / "scenes" / "Menu.json") << R"({"objects": [{"name": "MenuRoot"}]})";
  engine::EngineOptions options = DefaultOptions();
  options.assetsDir = dir.path;
  engine::Engine other(options);
  other.scenes().LoadScene("Menu");
  EXPECT_EQ(other.world().Find("MenuRoot"), nullptr) << "the load waits for the end of the frame";
  other.Frame(kStep);
  EXPECT_NE(other.world().Find("MenuRoot"), nullptr);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Scene Menu loaded."));
}

}  // namespace
