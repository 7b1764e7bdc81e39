// Key bindings saved before the game's actions left the engine (when they
// were an enumeration there) load as they were, rebinding writes what that
// build wrote, a damaged entry is reported in the same words, and the
// Controls list shows the same rows in the same order. The files below are
// what that build wrote for the same steps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/ActionMap.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/Actions.hpp"
#include "game/KeyBindingList.hpp"

namespace {

using engine::Action;
using engine::Key;
using testing_support::LogCapture;
using testing_support::TempDir;
namespace actions = game::actions;

// Take to G, then the flashlight to G (a swap: Take took F), Pause to P,
// walking forward to I, zooming out to 2 (a swap with zooming in), running
// to Space.
constexpr char kSaved[] = R"({
  "Binding.Flashlight": {"string": "G"},
  "Binding.MoveForward": {"string": "I"},
  "Binding.NarrowView": {"string": "1"},
  "Binding.Pause": {"string": "P"},
  "Binding.Run": {"string": "Space"},
  "Binding.Take": {"string": "F"},
  "Binding.WidenView": {"string": "2"}
}
)";
// Then, after a restart, Take back to E and the battery to I (a swap with
// walking forward).
constexpr char kRebound[] = R"({
  "Binding.Battery": {"string": "I"},
  "Binding.Flashlight": {"string": "G"},
  "Binding.MoveForward": {"string": "T"},
  "Binding.NarrowView": {"string": "1"},
  "Binding.Pause": {"string": "P"},
  "Binding.Run": {"string": "Space"},
  "Binding.WidenView": {"string": "2"}
}
)";

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

engine::EngineOptions On(const std::filesystem::path& data) {
  engine::EngineOptions options;
  options.dataDir = data;
  options.seed = 1;
  return options;
}

std::vector<std::string> Keys(const engine::ActionMap& map) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < map.size(); ++i)
    keys.push_back(std::string(engine::ActionName(Action(i))) + "=" + engine::KeyName(map.KeyOf(Action(i))));
  return keys;
}

TEST(SavedBindings, AStoreOfTheEarlierBuildLoadsAndRebindingWritesWhatThatBuildWrote) {
  TempDir data;
  std::ofstream(data.path / "prefs.json") << kSaved;
  engine::Engine engine(On(data.path));
  EXPECT_EQ(Keys(engine.actions()),
            (std::vector<std::string>{"MoveForward=I", "MoveBack=S", "MoveLeft=A", "MoveRight=D", "Run=Space",
                                      "Take=F", "Flashlight=G", "Battery=T", "WidenView=2", "NarrowView=1",
                                      "Pause=P"}));

  // The Controls list: a row an action, in this order, down one column.
  auto& list = engine.world().CreateObject("KeyBindings").AddComponent<game::KeyBindingList>();
  engine.Frame(1.0 / 60);
  const struct {
    Action action;
    const char* button;  // the row's button object, which a script's click names
    const char* caption;
    const char* key;
  } rows[] = {
      {actions::MoveForward, "Binding.MoveForward", "Walk forward", "I"},
      {actions::MoveBack, "Binding.MoveBack", "Walk back", "S"},
      {actions::MoveLeft, "Binding.MoveLeft", "Walk left", "A"},
      {actions::MoveRight, "Binding.MoveRight", "Walk right", "D"},
      {actions::Run, "Binding.Run", "Run", "Space"},
      {actions::Take, "Binding.Take", "Take a page or battery", "F"},
      {actions::Flashlight, "Binding.Flashlight", "Flashlight on and off", "G"},
      {actions::Battery, "Binding.Battery", "Put in a battery", "T"},
      {actions::WidenView, "Binding.WidenView", "Zoom out", "2"},
      {actions::NarrowView, "Binding.NarrowView", "Zoom in", "1"},
      {actions::Pause, "Binding.Pause", "Pause the game", "P"},
  };
  ASSERT_EQ(engine.actions().size(), std::size(rows));
  float above = -1.0f;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].button);
    EXPECT_EQ(rows[i].action, Action(i));
    const engine::Button* button = list.ButtonOf(rows[i].action);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->gameObject().name(), rows[i].button);
    EXPECT_EQ(button->text, rows[i].key);
    EXPECT_GT(button->position.y, above) << "out of order";
    above = button->position.y;
    const engine::GameObject* caption =
        engine.world().Find("Caption." + std::string(engine::ActionName(rows[i].action)));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetComponent<engine::Text>()->text, rows[i].caption);
  }

  engine.actions().Bind(actions::Take, Key::E);
  engine.actions().Bind(actions::Battery, Key::I);
  ASSERT_TRUE(engine.store().Save());
  EXPECT_EQ(Read(data.path / "prefs.json"), kRebound);
}

// The warnings of a damaged store, word for word and in the order of the
// actions, as the earlier build logged them.
TEST(SavedBindings, ADamagedStoreIsReportedInTheSameWords) {
  TempDir data;
  std::ofstream(data.path / "prefs.json") << R"({
  "Binding.Battery": {"int": 3},
  "Binding.Jump": {"string": "J"},
  "Binding.Pause": {"string": "F12"},
  "Binding.Run": {"string": "Nope"},
  "Binding.Take": {"string": "F"}
}
)";
  LogCapture log;
  engine::Engine engine(On(data.path));
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
            (std::vector<std::string>{R"(Binding.Run: "Nope" is not a key; Run stays on LeftShift.)",
                                      "Binding.Battery holds no key name; Battery stays on T.",
                                      "Binding.Pause: F12 takes screenshots; Pause stays on Escape."}));
  EXPECT_EQ(Keys(engine.actions()),
            (std::vector<std::string>{"MoveForward=W", "MoveBack=S", "MoveLeft=A", "MoveRight=D",
                                      "Run=LeftShift", "Take=F", "Flashlight=E", "Battery=T", "WidenView=1",
                                      "NarrowView=2", "Pause=Escape"}));
}

}  // namespace
