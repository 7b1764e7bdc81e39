// The player's controls in the real level: every action on a rebound key,
// the Controls list (capture, swap, refusal, cancel, reset), the take hint
// naming the bound key, and bindings kept across a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "../GameFixture.hpp"
#include "engine/ActionMap.hpp"
#include "engine/Application.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/Scenes.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/Actions.hpp"
#include "game/AutoPlayer.hpp"
#include "game/FlashLightSystems.hpp"
#include "game/GameManager.hpp"
#include "game/KeyBindingList.hpp"
#include "game/VrakelMan.hpp"

namespace {

using engine::Action;
namespace actions = game::actions;
using engine::Key;
using engine::Vector3;
using testing_support::GameTest;
using testing_support::TempDir;

// Drives the real Game scene through simulated keys, clicks and gamepad actions and reads the
// effect back from the world, the action map and the list's captions. The fixture loads the level
// with the stalker switched off; its helpers place the player before an item, put up a Controls
// list and hold or release keys. The restart tests use GameRun instead, which boots a whole
// program on a data folder, so that what one engine stored can be looked for in the next.
class ControlsTest : public GameTest {
 protected:
  ControlsTest() { Reload(); }

  // Also called between cases, so that each starts in a fresh level. References into the scene
  // taken before the call must not be used after it.
  void Reload() {
    engine_.scenes().LoadSceneNow("Game");
    Frames(1);
    Get<game::VrakelMan>("Vrakel").SetEnabled(false);  // no catch while testing
  }
  engine::ActionMap& map() { return engine_.actions(); }
  // Matches by name without asking whether the object is active, which matters for PausePanel,
  // inactive until the game pauses. The first live match wins; a missing name throws, with the
  // name in the message.
  engine::GameObject& Object(const std::string& name) {
    for (const auto& o : world().objects())
      if (!o->destroyed() && o->name() == name) return *o;
    throw std::runtime_error("no object " + name);
  }
  engine::FirstPersonLook& look() { return Get<engine::FirstPersonLook>("PlayerCamera"); }
  Vector3 Feet() { return world().Find("Player")->transform().position(); }

  // Stands the player `distance` m in front of `item`, looking at it.
  void LookAt(engine::GameObject& item, float distance) {
    const Vector3 at = item.transform().position();
    Vector3 away = -item.transform().forward();
    away.y = 0.0f;
    // An item facing straight up or down has nothing left once the height is dropped, and
    // normalizing a zero vector gives no usable direction; the player then stands on its -Z side.
    if (glm::length(away) < 1e-3f) away = Vector3(0, 0, -1);
    away = glm::normalize(away);
    world().Find("Player")->transform().SetPosition(Vector3(at.x, 0.92f, at.z) + away * distance);
    Frames(2);
    // Read after the two frames, so the angles start from where the camera is now and not from
    // where it was before the move.
    const Vector3 to = at - world().Find("PlayerCamera")->transform().position();
    // Yaw is 0 along +Z and 90 along +X; pitch is positive upwards. An item 1.5 m ahead along +Z
    // and 0.5 m below the camera gives yaw 0 and pitch about -18.4 degrees.
    look().SetView(glm::degrees(std::atan2(to.x, to.z)),
                   glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z))));
    Frames(1);
  }

  // The Controls list, as the Settings panel holds it, under `parent`.
  game::KeyBindingList& List(engine::GameObject& parent) {
    // The frame at the end lets the new component run, its size already set, before a caller asks
    // for its buttons.
    engine::GameObject& object = world().CreateObject("KeyBindings");
    object.transform().SetParent(&parent.transform(), false);
    auto& list = object.AddComponent<game::KeyBindingList>();
    list.size = {900, 800};
    Frames(1);
    return list;
  }
  // A key pressed for one frame, then let go, with a frame to settle.
  void Press(Key key, int frames) {
    // The key is still down when this returns, so a caller can read a figure while it is held and
    // must call LetGo afterwards. Being declared here, this Press also hides the base fixture's
    // one-argument Press.
    engine_.input().PressKey(key);
    Frames(frames);
  }
  void LetGo(Key key) {
    engine_.input().ReleaseKey(key);
    Frames(2);
  }
};

// Each action, moved to G: the old key does nothing and G does it.
TEST_F(ControlsTest, EveryActionWorksOnItsNewKeyAndNoLongerOnItsOld) {
  // `change` sets two limits: the new key must reach it and the old key must stay within a fifth
  // of it. For walking that is 0.5 m against 0.1 m; an on/off figure going from 0 to 1 passes the
  // first and breaks the second.
  struct Case {
    Action action;
    std::function<void()> prepare;
    std::function<float()> measure;  // a figure the action changes, read while the key is held
    int frames;                      // how long the key is held
    float change;                    // at least this much when the action happens
  };
  auto facingNorth = [this] { look().SetView(0.0f, 0.0f); };
  auto camera = [this] { return Get<engine::Camera>("PlayerCamera").fieldOfView; };
  // Looks the component up at every call, since Reload replaces the scene after the table is
  // built. The return type is spelled out because a deduced one would be a value, not a reference,
  // and the battery case writes to the component.
  auto flashlight = [this]() -> game::FlashLightSystems& {
    return Get<game::FlashLightSystems>("PlayerCamera");
  };
  // Walking cases face yaw 0 first, so forward is +Z and right is +X; back and left are negated to
  // make the expected figure rise. Run is measured with Up held, as running needs walking and the
  // arrow walks whatever the bindings are.
  const Case cases[] = {
      {actions::MoveForward, facingNorth, [this] { return Feet().z; }, 30, 0.5f},
      {actions::MoveBack, facingNorth, [this] { return -Feet().z; }, 30, 0.5f},
      {actions::MoveLeft, facingNorth, [this] { return -Feet().x; }, 30, 0.5f},
      {actions::MoveRight, facingNorth, [this] { return Feet().x; }, 30, 0.5f},
      {actions::Run, [this] { engine_.input().PressKey(Key::Up); },
       [this] { return Get<engine::FirstPersonController>("Player").isRunning() ? 1.0f : 0.0f; }, 10, 0.5f},
      {actions::Take, [this] { LookAt(*world().FindWithTag("Page1"), 1.5f); },
       [this] { return static_cast<float>(Get<game::GameManager>("GameManager").pages); }, 1, 0.5f},
      {actions::Flashlight, [] {}, [&] { return flashlight().isOn ? 1.0f : 0.0f; }, 1, 0.5f},
      {actions::Battery,
       [&] {
         // One spare battery and a low charge: using it must lift the charge by at least 50, so
         // there has to be room above the starting 20.
         flashlight().BatteryCount = 1;
         flashlight().EnergyValue = 20.0f;
       },
       [&] { return flashlight().EnergyValue; }, 1, 50.0f},
      {actions::WidenView,
       [this] {
         // Moves the field of view away from where a fresh level leaves it, so that the measured
         // 30 frames have room for a 5 degree change.
         Press(Key::Alpha2, 60);
         LetGo(Key::Alpha2);
       },
       camera, 30, 5.0f},
      {actions::NarrowView, [] {}, camera, 30, 5.0f},
      // Last: the pause stops time for whatever comes after.
      {actions::Pause, [] {}, [this] { return Object("PausePanel").activeSelf() ? 1.0f : 0.0f; }, 1, 0.5f},
  };
  for (const Case& c : cases) {
    const std::string name(engine::ActionName(c.action));
    SCOPED_TRACE(name);
    // The order matters: the case before left its action on G, so the reset comes before KeyOf,
    // and KeyOf comes before Bind, after which it would answer G.
    map().ResetToDefaults();
    Reload();
    const Key old = map().KeyOf(c.action);
    ASSERT_EQ(map().Bind(c.action, Key::G).outcome, engine::BindResult::Outcome::Bound);
    c.prepare();
    const float before = c.measure();
    Press(old, c.frames);
    EXPECT_NEAR(c.measure(), before, c.change * 0.2f)
        << "the old key " << engine::KeyName(old) << " still works";
    LetGo(old);
    // Measured anew after the release, so that any drift allowed to the old key is not credited to
    // G. The absolute value below accepts figures that fall, such as a narrowing field of view, as
    // well as those that rise.
    const float unmoved = c.measure();
    Press(Key::G, c.frames);
    EXPECT_GE(std::abs(c.measure() - unmoved), c.change) << "G does not do it";
    LetGo(Key::G);
    // Held since the Run case's prepare, which has no release of its own.
    engine_.input().ReleaseKey(Key::Up);
  }
}

TEST_F(ControlsTest, GamepadButtonsKeepTheirActionsWhateverTheKeys) {
  map().Bind(actions::Take, Key::G);
  LookAt(*world().FindWithTag("Page1"), 1.5f);
  // Names the action itself and not a key, so the binding to G plays no part in this press.
  engine_.input().SetGamepadAction(actions::Take, true);
  Frames(1);
  EXPECT_EQ(Get<game::GameManager>("GameManager").pages, 1) << "A takes with Take on G";
}

// The list in the pause panel, where Escape also means "resume".
TEST_F(ControlsTest, TheListBindsTheNextKeyAndTheCapturingPressDoesNothingElse) {
  Tap(Key::Escape);
  ASSERT_TRUE(Object("PausePanel").activeSelf());
  game::KeyBindingList& list = List(Object("PausePanel"));
  // Kept across the captures below: the same button changes its text as the binding changes.
  engine::Button& pause = *list.ButtonOf(actions::Pause);
  EXPECT_EQ(pause.text, "Esc");
  EXPECT_EQ(list.ButtonOf(actions::Run)->text, "Left Shift");

  // Escape cancels the capture and leaves the game paused.
  pause.Click();
  EXPECT_EQ(pause.text, "Press a key");
  EXPECT_EQ(list.message(), "Press a key for “Pause the game”, or Esc to cancel.");
  // Pause is still on Escape, so this one press could both end the capture and resume the game;
  // the panel check below tells the two apart.
  Press(Key::Escape, 1);
  LetGo(Key::Escape);
  EXPECT_FALSE(list.capturing());
  EXPECT_EQ(pause.text, "Esc");
  EXPECT_TRUE(Object("PausePanel").activeSelf()) << "the cancelling Escape also resumed";

  // P binds, without also resuming; then P resumes and Escape no longer pauses.
  pause.Click();
  // P becomes the pause key during this very press. If the press also reached the pause action,
  // the panel would close.
  Press(Key::P, 1);
  LetGo(Key::P);
  EXPECT_EQ(map().KeyOf(actions::Pause), Key::P);
  EXPECT_EQ(pause.text, "P");
  EXPECT_TRUE(Object("PausePanel").activeSelf()) << "the binding press also resumed";
  Tap(Key::P);
  EXPECT_FALSE(Object("PausePanel").activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  // The game is running again here, so an Escape that still worked would open the panel.
  Tap(Key::Escape);
  EXPECT_FALSE(Object("PausePanel").activeSelf()) << "Escape still pauses";
}

TEST_F(ControlsTest, TheListSwapsRefusesCancelsAndResets) {
  game::KeyBindingList& list = List(Object("HUD"));
  engine::Button& take = *list.ButtonOf(actions::Take);
  struct Case {
    const char* name;
    std::function<void()> answer;  // what the player does while a key is awaited
    Key take, flashlight;          // where the two actions are afterwards
    const char* message;
  };
  // Rows start from the defaults, Take on E and Flashlight on F. Pressing F gives Take F and hands
  // its old E to Flashlight, and the message names the displaced action. Refused and cancelled
  // rows must leave E and F in place; a refusal says why, a cancel leaves the message empty.
  const Case cases[] = {
      {"the flashlight's key swaps",
       [this] {
         Press(Key::F, 1);
         LetGo(Key::F);
       },
       Key::F, Key::E, "“Flashlight on and off” is now on E."},
      {"a screenshot key is refused",
       [this] {
         Press(Key::F12, 1);
         LetGo(Key::F12);
       },
       Key::E, Key::F, "F12 takes screenshots."},
      {"an arrow is refused",
       [this] {
         Press(Key::Up, 1);
         LetGo(Key::Up);
       },
       Key::E, Key::F, "The arrow keys always walk."},
      {"a second click cancels", [&] { take.Click(); }, Key::E, Key::F, ""},
      {"a gamepad button cancels",
       [this] {
         engine_.input().SetGamepadAction(actions::Flashlight, true);
         Frames(1);
         engine_.input().SetGamepadAction(actions::Flashlight, false);
       },
       Key::E, Key::F, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the swap of the first row; without it the next row would begin with Take on F.
    map().ResetToDefaults();
    take.Click();
    ASSERT_EQ(list.capturing(), actions::Take);
    c.answer();
    EXPECT_FALSE(list.capturing());
    EXPECT_EQ(map().KeyOf(actions::Take), c.take);
    EXPECT_EQ(map().KeyOf(actions::Flashlight), c.flashlight);
    // Both captions are checked, since a swap must also update the row that was not clicked.
    EXPECT_EQ(take.text, engine::KeyName(c.take));
    EXPECT_EQ(list.ButtonOf(actions::Flashlight)->text, engine::KeyName(c.flashlight));
    EXPECT_EQ(list.message(), c.message);
  }

  // No frame runs between the bind and the read, so the caption has to be right at once.
  map().Bind(actions::Run, Key::Space);
  EXPECT_EQ(list.ButtonOf(actions::Run)->text, "Space") << "a change made elsewhere shows";
  list.resetButton()->Click();
  EXPECT_TRUE(map().IsDefault());
  EXPECT_EQ(list.ButtonOf(actions::Run)->text, "Left Shift");
  EXPECT_EQ(list.message(), "Every action is back on its usual key.");
}

TEST_F(ControlsTest, TheTakeHintNamesTheBoundKeyInTheCurrentLanguage) {
  engine_.localization().LoadCaptions(engine_.options().assetsDir / "Localization" / "Interface");
  game::KeyBindingList& list = List(Object("HUD"));
  LookAt(*world().FindWithTag("Page1"), 1.5f);
  const engine::Text& hint = Get<engine::Text>("PressE");
  struct Case {
    const char* language;
    Key key;
    const char* hint;
    const char* takeCaption;  // the list's caption of the Take row
  };
  // Space shows that a key's name is translated too, while G stays G. In the Turkish row the key
  // comes first, so the hint cannot be built by adding the key to the end of a fixed phrase.
  const Case cases[] = {
      {"English", Key::E, "Press E", "Take a page or battery"},
      {"English", Key::G, "Press G", "Take a page or battery"},
      {"English", Key::Space, "Press Space", "Take a page or battery"},
      {"Russian", Key::Space, "Нажмите Пробел", "Взять страницу или батарейку"},
      {"Russian", Key::G, "Нажмите G", "Взять страницу или батарейку"},
      {"Turkish", Key::G, "G tuşuna bas", "Sayfa ya da pil al"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + engine::KeyName(c.key));
    engine_.localization().SetLanguage(c.language);
    map().Bind(actions::Take, c.key);
    // Language and binding both change before this single frame, which is all the hint and the row
    // get to catch up.
    Frames(1);
    ASSERT_TRUE(hint.gameObject().activeInHierarchy());
    EXPECT_EQ(hint.text, c.hint);
    const auto* row = world().Find("Caption.Take")->GetComponent<engine::Text>();
    EXPECT_EQ(row->text, c.takeCaption);
  }
  EXPECT_EQ(list.ButtonOf(actions::Take)->text, "G");
}

// One run of the program on a data folder: booted, then the level.
class GameRun {
 public:
  // Runs the start until the menu is up, for at most 600 frames, or 10 s of game time. Running out
  // of frames raises no error here, so a test that depends on the menu asserts the scene itself.
  explicit GameRun(const std::filesystem::path& data) : engine_(Options(data)) {
    engine_.application().systemLanguage = engine::SystemLanguage::English;
    engine_.Boot("Startup");
    // A first start shows the photosensitivity warning: Enter goes past it, as a player does.
    for (int i = 0; i < 600 && engine_.scenes().activeSceneName() != "Menu"; ++i) {
      // Kept in a variable because the frame may change the scene: Enter is then released even if
      // the warning is gone by the end of the frame. Each turn of the loop is a new press.
      const bool warning = engine_.scenes().activeSceneName() == "Warning";
      if (warning) engine_.input().PressKey(engine::Key::Enter);
      engine_.Frame(1.0 / 60);
      if (warning) engine_.input().ReleaseKey(engine::Key::Enter);
    }
  }
  ~GameRun() { engine_.Shutdown(); }
  engine::Engine& engine() { return engine_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Comes before the engine's frame, so that the input it chooses counts in that same frame.
      if (player_) player_->BeforeFrame();
      engine_.Frame(1.0 / 60);
    }
  }
  // The built-in player plays from here on.
  void Autoplay() { player_.emplace(engine_, game::AutoPlayer::Mode::AllKnowing); }
  // False while no built-in player has been set up, so it may be asked before Autoplay.
  bool Over() const { return player_ && player_->outcome().has_value(); }

 private:
  // Static because it runs in the constructor's initializer list, before engine_ exists.
  static engine::EngineOptions Options(const std::filesystem::path& data) {
    engine::EngineOptions options;
    options.dataDir = data;
    options.seed = 5;
    return options;
  }
  // Declared before player_, which is built on it: members are destroyed in reverse order, so the
  // player goes first.
  engine::Engine engine_;
  std::optional<game::AutoPlayer> player_;
};

// The first run has a block of its own, so its engine is shut down and gone before the second
// opens the same folder, and the key has to come through the stored data. `data` is declared
// outside the block and outlives both runs.
TEST(ControlsRestart, AKeyBoundInTheListIsKeptAcrossARestart) {
  TempDir data;
  {
    GameRun first(data.path);
    ASSERT_EQ(first.engine().scenes().activeSceneName(), "Menu");
    auto& list = first.engine().world().CreateObject("KeyBindings").AddComponent<game::KeyBindingList>();
    first.Frames(1);
    list.ButtonOf(actions::Take)->Click();
    first.engine().input().PressKey(Key::G);
    first.Frames(1);
    first.engine().input().ReleaseKey(Key::G);
    first.Frames(1);
    ASSERT_EQ(first.engine().actions().KeyOf(actions::Take), Key::G);
  }
  GameRun second(data.path);
  EXPECT_EQ(second.engine().actions().KeyOf(actions::Take), Key::G);
  auto& list = second.engine().world().CreateObject("KeyBindings").AddComponent<game::KeyBindingList>();
  second.Frames(1);
  EXPECT_EQ(list.ButtonOf(actions::Take)->text, "G");
  // The action left alone is still on its default, so restoring one binding does not disturb this
  // one.
  EXPECT_EQ(list.ButtonOf(actions::Flashlight)->text, "F");
}

// The built-in player presses the keys the actions are bound to, and moves
// the mouse the other way up with the look inverted, as a person would.
TEST(ControlsRestart, TheBuiltInPlayerPlaysWithMovedKeysAndAnInvertedLook) {
  TempDir data;
  {
    engine::EngineOptions options;
    options.dataDir = data.path;
    // Never booted: it serves to write the bindings and the look setting for this folder, and is
    // destroyed before GameRun opens the same one.
    engine::Engine setup(options);
    auto& map = setup.actions();
    map.Bind(actions::MoveForward, Key::I);
    map.Bind(actions::MoveBack, Key::K);
    map.Bind(actions::MoveLeft, Key::J);
    map.Bind(actions::MoveRight, Key::L);
    map.Bind(actions::Run, Key::Space);
    map.Bind(actions::Take, Key::G);
    setup.store().SetInt("InvertLook", 1);  // and the mouse's vertical turned over
  }
  GameRun run(data.path);
  ASSERT_EQ(run.engine().scenes().activeSceneName(), "Menu");
  run.Autoplay();
  game::GameManager* manager = nullptr;
  // Up to 36000 frames, ten minutes of game time, ending early at the first page or when the
  // built-in player has an outcome. The manager is searched for again after each frame, since the
  // run starts in the menu and a pointer kept across a scene change could dangle; it is null at
  // first, hence the test before `pages`.
  for (int i = 0; i < 60 * 600 && !(manager && manager->pages >= 1) && !run.Over(); ++i) {
    run.Frames(1);
    manager = run.engine().world().FindObjectOfType<game::GameManager>();
  }
  ASSERT_NE(manager, nullptr);
  EXPECT_GE(manager->pages, 1) << "no page taken with the keys moved";
}

}  // namespace
