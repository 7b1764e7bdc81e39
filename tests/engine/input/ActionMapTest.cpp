// The player's key bindings: binding with swaps and refusals, the stored
// form across a restart, hand-edited stores, and how an action reads from
// its key and the gamepad together.
#include "engine/ActionMap.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Clock.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"

namespace {

using engine::Action;
using engine::ActionMap;
using engine::BindResult;
using engine::Key;
using Outcome = engine::BindResult::Outcome;
using testing_support::EngineTest;
using testing_support::LogCapture;
using testing_support::TempDir;

// No key does two things.
void ExpectOneActionPerKey(const ActionMap& map) {
  std::set<Key> keys;
  for (std::size_t i = 0; i < engine::kActionCount; ++i)
    EXPECT_TRUE(keys.insert(map.KeyOf(static_cast<Action>(i))).second)
        << engine::KeyName(map.KeyOf(static_cast<Action>(i))) << " is bound twice";
}

// The store's binding entries as "Binding.Take=G" lines, in key order.
std::vector<std::string> Stored(const engine::KeyValueStore& store) {
  std::vector<std::string> out;
  for (const auto& [key, value] : store.entries()) {
    if (key.rfind("Binding.", 0) != 0) continue;
    const std::string* text = std::get_if<std::string>(&value);
    out.push_back(key + "=" + (text ? *text : "(not a text)"));
  }
  return out;
}

class ActionMapTest : public EngineTest {
 protected:
  ActionMap& map() { return engine_.actions(); }
};

TEST_F(ActionMapTest, BindingMovesAnActionAndSwapsWithTheActionThatHadTheKey) {
  struct Case {
    const char* name;
    Action action;
    Key key;
    Outcome outcome;
    std::optional<Action> other;  // the action that took the old key, on a swap
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {"a free key", Action::Take, Key::G, Outcome::Bound, std::nullopt, {"Binding.Take=G"}},
      {"the flashlight's key swaps",
       Action::Take,
       Key::F,
       Outcome::Swapped,
       Action::Flashlight,
       {"Binding.Flashlight=E", "Binding.Take=F"}},
      {"pause off Escape", Action::Pause, Key::P, Outcome::Bound, std::nullopt, {"Binding.Pause=P"}},
      {"walking onto the zoom",
       Action::MoveForward,
       Key::Alpha1,
       Outcome::Swapped,
       Action::WidenView,
       {"Binding.MoveForward=1", "Binding.WidenView=W"}},
      {"run on Space", Action::Run, Key::Space, Outcome::Bound, std::nullopt, {"Binding.Run=Space"}},
      {"its own key", Action::Take, Key::E, Outcome::Unchanged, std::nullopt, {}},
      {"an arrow walks already", Action::Take, Key::Up, Outcome::Refused, std::nullopt, {}},
      {"F11 is full screen", Action::Battery, Key::F11, Outcome::Refused, std::nullopt, {}},
      {"F12 is screenshots", Action::Pause, Key::F12, Outcome::Refused, std::nullopt, {}},
  };
  int heard = 0;
  map().AddListener([&] { ++heard; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map().ResetToDefaults();
    heard = 0;
    const Key old = map().KeyOf(c.action);
    const BindResult result = map().Bind(c.action, c.key);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.other, c.other);
    const bool changed = c.outcome == Outcome::Bound || c.outcome == Outcome::Swapped;
    EXPECT_EQ(map().KeyOf(c.action), changed ? c.key : old);
    if (c.other) {
      EXPECT_EQ(map().KeyOf(*c.other), old);
      EXPECT_EQ(result.otherKey, old);
    }
    EXPECT_EQ(heard, changed ? 1 : 0);
    EXPECT_EQ(Stored(engine_.store()), c.stored);
    ExpectOneActionPerKey(map());
    EXPECT_EQ(map().IsDefault(), !changed);
  }
  EXPECT_FALSE(ActionMap::Reserved(Key::F12).empty());
  EXPECT_TRUE(ActionMap::Reserved(Key::G).empty());
}

TEST(ActionMapRestart, BindingsSurviveARestartAndResetPutsTheDefaultsBack) {
  TempDir data;
  engine::EngineOptions options;
  options.dataDir = data.path;
  {
    engine::Engine first(options);
    first.actions().Bind(Action::Take, Key::G);
    first.actions().Bind(Action::Flashlight, Key::G);  // swaps: Take takes the flashlight's F
    first.actions().Bind(Action::Pause, Key::P);
  }
  std::ifstream file(data.path / "prefs.json");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find(R"("Binding.Flashlight": {"string": "G"})"), std::string::npos) << text.str();
  {
    engine::Engine second(options);
    EXPECT_EQ(second.actions().KeyOf(Action::Flashlight), Key::G);
    EXPECT_EQ(second.actions().KeyOf(Action::Take), Key::F);
    EXPECT_EQ(second.actions().KeyOf(Action::Pause), Key::P);
    EXPECT_EQ(second.actions().KeyOf(Action::Battery), Key::T) << "untouched";
    second.actions().ResetToDefaults();
    EXPECT_TRUE(Stored(second.store()).empty());
  }
  engine::Engine third(options);
  EXPECT_TRUE(third.actions().IsDefault());
  for (std::size_t i = 0; i < engine::kActionCount; ++i)
    EXPECT_EQ(third.actions().KeyOf(static_cast<Action>(i)), engine::DefaultKey(static_cast<Action>(i)));
}

// A store edited by hand, or written by a build with other keys.
TEST_F(ActionMapTest, AStoreEntryThatNamesNoUsableKeyKeepsTheDefaultAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(engine::KeyValueStore&)> write;
    Key take;             // where Take ends up
    Key flashlight;       // and the flashlight
    const char* warning;  // part of the warning, or null for none
  };
  const Case cases[] = {
      {"not a key", [](auto& s) { s.SetString("Binding.Take", "Banana"); }, Key::E, Key::F,
       R"(Binding.Take: "Banana" is not a key; Take stays on E.)"},
      {"not a text", [](auto& s) { s.SetInt("Binding.Take", 7); }, Key::E, Key::F,
       "Binding.Take holds no key name; Take stays on E."},
      {"a kept key", [](auto& s) { s.SetString("Binding.Take", "F12"); }, Key::E, Key::F,
       "Binding.Take: F12 takes screenshots; Take stays on E."},
      {"two actions on one key",
       [](auto& s) {
         s.SetString("Binding.Take", "G");
         s.SetString("Binding.Flashlight", "G");
       },
       Key::F, Key::G, nullptr},
      {"an action this build lacks", [](auto& s) { s.SetString("Binding.Jump", "Space"); }, Key::E, Key::F,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.store().DeleteAll();
    c.write(engine_.store());
    LogCapture log;
    map().Load();
    EXPECT_EQ(map().KeyOf(Action::Take), c.take);
    EXPECT_EQ(map().KeyOf(Action::Flashlight), c.flashlight);
    ExpectOneActionPerKey(map());
    if (c.warning) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << "warned: " << log.lines.size();
    } else {
      EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
    }
  }
}

// An action is one thing however many sources hold it: it goes down when
// the first one does and up when the last lets go, through whatever key it
// is bound to.
TEST_F(ActionMapTest, AnActionIsHeldByItsKeyOrTheGamepadAndGoesDownAndUpOnce) {
  struct Step {
    const char* name;
    std::function<void(engine::InputState&)> apply;
    bool held, down, up;
  };
  const Step steps[] = {
      {"key pressed", [](auto& in) { in.PressKey(Key::E); }, true, true, false},
      {"key held", [](auto&) {}, true, false, false},
      {"pad joins", [](auto& in) { in.SetGamepadAction(Action::Take, true); }, true, false, false},
      {"key lets go, pad holds", [](auto& in) { in.ReleaseKey(Key::E); }, true, false, false},
      {"pad lets go", [](auto& in) { in.SetGamepadAction(Action::Take, false); }, false, false, true},
      {"pad alone", [](auto& in) { in.SetGamepadAction(Action::Take, true); }, true, true, false},
      {"key joins", [](auto& in) { in.PressKey(Key::E); }, true, false, false},
      {"both let go at once",
       [](auto& in) {
         in.ReleaseKey(Key::E);
         in.SetGamepadAction(Action::Take, false);
       },
       false, false, true},
      {"idle", [](auto&) {}, false, false, false},
      {"another action's key", [](auto& in) { in.PressKey(Key::F); }, false, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.apply(engine_.input());
    EXPECT_EQ(engine::Input::GetAction(Action::Take), s.held);
    EXPECT_EQ(engine::Input::GetActionDown(Action::Take), s.down);
    EXPECT_EQ(engine::Input::GetActionUp(Action::Take), s.up);
    Frames(1);
  }
  engine_.input().ReleaseKey(Key::F);
  Frames(1);

  // Rebound: the new key does it, the old one no longer does, the pad still does.
  map().Bind(Action::Take, Key::G);
  engine_.input().PressKey(Key::E);
  EXPECT_FALSE(engine::Input::GetActionDown(Action::Take)) << "the old key";
  engine_.input().PressKey(Key::G);
  EXPECT_TRUE(engine::Input::GetActionDown(Action::Take)) << "the new key";
  Frames(1);
  engine_.input().ReleaseKey(Key::G);
  Frames(1);
  engine_.input().SetGamepadAction(Action::Take, true);
  EXPECT_TRUE(engine::Input::GetActionDown(Action::Take)) << "the pad's button";
}

TEST_F(ActionMapTest, WhileSuspendedEveryActionIsIdleAndTheSuspensionLapsesOnItsOwn) {
  Frames(3);
  engine_.input().PressKey(Key::W);
  map().SuspendThrough(engine_.clock().frameCount() + 1);
  EXPECT_FALSE(engine::Input::GetActionDown(Action::MoveForward));
  EXPECT_TRUE(engine_.input().GetKeyDown(Key::W)) << "the key itself still reads";
  Frames(1);
  EXPECT_FALSE(engine::Input::GetAction(Action::MoveForward)) << "the frame after";
  Frames(1);
  EXPECT_TRUE(engine::Input::GetAction(Action::MoveForward)) << "lapsed";
}

}  // namespace
