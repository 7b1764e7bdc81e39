// The settings screen: sound and shadows stored, loaded and kept through ads,
// and the menu buttons' scene loading and links.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "engine/Time.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/SettingsManager.hpp"
#include "game/menu/MenuFixture.hpp"

namespace {

using engine::LogLevel;

// The toggles start the opposite of what a fresh installation loads, so
// loading visibly sets them.
constexpr const char* kScene = R"({"objects": [
  {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "sound", "name": "Sound", "components": [{"type": "Toggle", "isOn": false}]},
    {"id": "shadows", "name": "Shadows", "components": [{"type": "Toggle", "isOn": true}]},
    {"id": "scale", "name": "Scale", "components": [{"type": "Button", "text": "?",
      "onClick": [{"target": "settings", "component": "SettingsManager", "method": "CycleRenderScale"}]}]}]},
  {"id": "settings", "name": "Settings", "components": [{"type": "SettingsManager",
    "soundToggle": {"ref": "sound"}, "shadowToggle": {"ref": "shadows"}, "renderScaleButton": {"ref": "scale"}}]}
]})";

// Loads a settings scene whose toggles and button are wired to a SettingsManager, then compares
// four places that must agree: the widget, the engine's setting, the store and the log. The
// widgets live under the canvas and the manager on its own object, so a test can destroy the
// manager and still move the toggles.
class SettingsManagerTest : public menu_test::MenuTest {
 protected:
  engine::KeyValueStore& store() { return engine_.store(); }
  engine::Toggle& sound() { return Get<engine::Toggle>("Sound"); }
  engine::Toggle& shadows() { return Get<engine::Toggle>("Shadows"); }
  // Counts the lines of both toggles by the words their messages share; each comparison adds 0 or
  // 1. Zero means that neither handler has logged.
  int ToggleLines() const {
    int n = 0;
    for (const auto& l : log_.lines) n += l.text.find("Toggle Changed") != std::string::npos;
    return n;
  }
  // Loads the scene afresh on each call, so a second call acts as a restart over the same store.
  // Whatever loading should find must be stored before it.
  void Start() {
    LoadScene(kScene);
    Frames(1);
  }
  // An interstitial from the mediation plugin, on screen for a frame.
  void ShowAndCloseInterstitial() {
    // The ad has to be ready before it is asked for. The plugin is scripted, so the helper itself
    // raises the shown and closed events, with a frame after each for the pause to follow.
    plugin->SetLoaded(engine::AdType::Interstitial, true);
    zorva::ZorvaSDK::Ads()->InvokeInterstitial(zorva::AdsCallback{});
    // Compares the whole list, which is not cleared here, so the helper works once per test.
    ASSERT_EQ(plugin->showCalls, std::vector<int>{engine::ShowStyle::Interstitial});
    plugin->onInterstitialShown.Raise();
    Frames(1);
    // Proves that the ad really paused the sound; without a pause there would be no volume to
    // restore and the callers' checks would mean little.
    ASSERT_TRUE(engine::AudioListener::pause());
    plugin->onInterstitialClosed.Raise();
    Frames(1);
    ASSERT_FALSE(engine::AudioListener::pause());
  }
};

TEST_F(SettingsManagerTest, StoredSettingsAreShownAndAppliedWithoutCallingTheHandlers) {
  struct Case {
    std::optional<int> soundStored, shadowsStored;
    bool soundOn, shadowsOn;
  };
  // The defaults differ: with nothing stored, sound is on and shadows are off. A stored value
  // other than 1, such as 2 or -1, turns either one off.
  const Case cases[] = {
      {std::nullopt, std::nullopt, true, false},  // a fresh installation
      {0, 1, false, true},
      {1, 0, true, false},
      {2, 2, false, false},  // only exactly 1 is on
      {-1, 7, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.soundStored.value_or(-99) << ", "
                                    << c.shadowsStored.value_or(-99));
    store().DeleteAll();
    if (c.soundStored) store().SetInt("SoundEnabled", *c.soundStored);
    if (c.shadowsStored) store().SetInt("ShadowsEnabled", *c.shadowsStored);
    // The opposite of what loading should leave, on the engine's side too.
    engine::AudioListener::SetVolume(c.soundOn ? 0.0f : 1.0f);
    engine::QualitySettings::SetShadows(!c.shadowsOn);
    Start();
    EXPECT_EQ(sound().isOn, c.soundOn);
    EXPECT_EQ(engine::AudioListener::volume(), c.soundOn ? 1.0f : 0.0f);
    EXPECT_EQ(shadows().isOn, c.shadowsOn);
    EXPECT_EQ(engine::QualitySettings::shadows(), c.shadowsOn);
    // The handlers would have rewritten the store and logged.
    EXPECT_EQ(store().HasKey("SoundEnabled"), c.soundStored.has_value());
    EXPECT_EQ(store().HasKey("ShadowsEnabled"), c.shadowsStored.has_value());
    // The fallback -99 appears in no case, so an absent key gives -99 on both sides, while a
    // stored 2 must still read 2 and not a tidied 0.
    EXPECT_EQ(store().GetInt("SoundEnabled", -99), c.soundStored.value_or(-99));
    EXPECT_EQ(store().GetInt("ShadowsEnabled", -99), c.shadowsStored.value_or(-99));
    EXPECT_EQ(ToggleLines(), 0);
  }
}

TEST_F(SettingsManagerTest, ToggleChangesAreAppliedStoredAndLogged) {
  Start();
  // An empty store loads sound on and shadows off, so each of the four calls below is a real
  // change and gives one log line.
  sound().SetIsOn(false);
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_EQ(store().GetInt("SoundEnabled", -1), 0);
  shadows().SetIsOn(true);
  EXPECT_TRUE(engine::QualitySettings::shadows());
  EXPECT_EQ(store().GetInt("ShadowsEnabled", -1), 1);
  sound().SetIsOn(true);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_EQ(store().GetInt("SoundEnabled", -1), 1);
  shadows().SetIsOn(false);
  EXPECT_FALSE(engine::QualitySettings::shadows());
  EXPECT_EQ(store().GetInt("ShadowsEnabled", -1), 0);
  std::vector<std::string> lines;
  // Other messages may share the log, so only the toggles' lines are kept, in the order they were
  // written.
  for (const auto& t : log_.Texts(LogLevel::Info))
    if (t.find("Toggle Changed") != std::string::npos) lines.push_back(t);
  EXPECT_EQ(lines, (std::vector<std::string>{"Sound Toggle Changed: False", "Shadows Toggle Changed: True",
                                             "Sound Toggle Changed: True", "Shadows Toggle Changed: False"}));
}

TEST_F(SettingsManagerTest, TheStoredRenderScaleIsShownAndAppliedAndABadOneMeansAuto) {
  struct Case {
    std::optional<std::string> stored;
    const char* caption;
    engine::RenderScaleChoice choice;
  };
  const Case cases[] = {
      {std::nullopt, "Auto", engine::RenderScaleChoice::Auto()},
      {"auto", "Auto", engine::RenderScaleChoice::Auto()},
      {"0.7", "70%", engine::RenderScaleChoice::Fixed(0.7f)},
      {"1", "100%", engine::RenderScaleChoice::Fixed(1.0f)},
      {"0.3", "Auto", engine::RenderScaleChoice::Auto()},  // below what the renderer may use
      {"1.5", "Auto", engine::RenderScaleChoice::Auto()},
      {"fast", "Auto", engine::RenderScaleChoice::Auto()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("nothing stored"));
    store().DeleteAll();
    if (c.stored) store().SetString("RenderScale", *c.stored);
    // No case expects 0.55, so the choice found after loading must have been set by the manager,
    // even where it is Auto.
    engine::QualitySettings::SetRenderScale(engine::RenderScaleChoice::Fixed(0.55f));
    Start();
    EXPECT_EQ(Get<engine::Button>("Scale").text, c.caption);
    EXPECT_EQ(engine::QualitySettings::renderScale(), c.choice);
    // Auto has no fixed figure to compare, so the scale in use is checked for the fixed choices
    // only.
    if (!c.choice.automatic) {
      EXPECT_EQ(engine::QualitySettings::sceneRenderScale(), c.choice.fixed);
    }
    EXPECT_EQ(store().GetString("RenderScale", "nothing stored"), c.stored.value_or("nothing stored"))
        << "loading leaves the store as it was";
  }
}

TEST_F(SettingsManagerTest, TheRenderScaleButtonStepsThroughTheChoicesAndEachIsKept) {
  Start();
  // With nothing stored the button starts at Auto, so the first click gives 100%. The fifth comes
  // back to Auto and the sixth shows that the round begins again.
  const std::pair<const char*, const char*> steps[] = {{"100%", "1"},  {"85%", "0.85"},  {"70%", "0.7"},
                                                       {"50%", "0.5"}, {"Auto", "auto"}, {"100%", "1"}};
  for (const auto& [caption, stored] : steps) {
    SCOPED_TRACE(caption);
    // The click goes through the scene's onClick entry, which names CycleRenderScale, so the
    // wiring is tested along with the method.
    Get<engine::Button>("Scale").Click();
    EXPECT_EQ(Get<engine::Button>("Scale").text, caption);
    EXPECT_EQ(store().GetString("RenderScale"), stored);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, std::string("Render Scale Changed: ") + caption));
  }
  // The next start shows the last choice.
  engine::QualitySettings::SetRenderScale(engine::RenderScaleChoice::Auto());
  // The sixth step left "1" in the store and the engine was just put back to Auto, so 100% can
  // only come from the stored choice.
  Start();
  EXPECT_EQ(Get<engine::Button>("Scale").text, std::string("100%"));
  EXPECT_EQ(engine::QualitySettings::renderScale(), engine::RenderScaleChoice::Fixed(1.0f));
}

TEST_F(SettingsManagerTest, ARenderScaleForThisRunWinsOverTheStoredOne) {
  store().SetString("RenderScale", "0.7");
  // Set before the scene loads, so that loading the stored 0.7 already has to give way to it.
  engine_.quality().renderScaleOverride = engine::RenderScaleChoice::Fixed(0.5f);
  Start();
  EXPECT_EQ(Get<engine::Button>("Scale").text, "70%") << "the screen shows the player's own choice";
  EXPECT_EQ(engine::QualitySettings::sceneRenderScale(), 0.5f);
  // The button steps from 70% to 50%, so the store goes from 0.7 to 0.5 while the scale in use
  // stays at the override's 0.5.
  Get<engine::Button>("Scale").Click();
  EXPECT_EQ(engine::QualitySettings::sceneRenderScale(), 0.5f);
  EXPECT_EQ(store().GetString("RenderScale"), "0.5") << "the choice is still kept for later runs";
}

// The SDK's pause restores the volume it was last given when an ad closes.
TEST_F(SettingsManagerTest, SoundSwitchedOffStaysOffThroughAnInterstitial) {
  Start();
  ASSERT_EQ(engine::AudioListener::volume(), 1.0f);
  // The SDK has to learn of the new volume as well as the listener; if it still held 1, closing
  // the ad would bring the sound back.
  sound().SetIsOn(false);
  ShowAndCloseInterstitial();
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
}

TEST_F(SettingsManagerTest, SoundStoredOffStaysOffThroughAnInterstitial) {
  // Here the sound goes off while loading, with no toggle moved. The SDK starts at 1, so a load
  // that told only the listener would be undone when the ad closes.
  ASSERT_EQ(zorva::ZorvaSDK::Audio()->Volume(), 1.0f);
  store().SetInt("SoundEnabled", 0);
  Start();
  ASSERT_EQ(engine::AudioListener::volume(), 0.0f);
  ShowAndCloseInterstitial();
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
}

TEST_F(SettingsManagerTest, ADestroyedManagerNoLongerHearsItsToggles) {
  Start();
  world().Destroy(*world().Find("Settings"));
  // Gives the destruction a frame to take effect before the toggles move.
  Frames(1);
  // Both toggles move away from their loaded state, so a handler still attached would store a key
  // and log a line.
  sound().SetIsOn(false);
  shadows().SetIsOn(true);
  EXPECT_FALSE(store().HasKey("SoundEnabled"));
  EXPECT_FALSE(store().HasKey("ShadowsEnabled"));
  EXPECT_EQ(ToggleLines(), 0);
}

TEST_F(SettingsManagerTest, LoadLevelGameRestoresTheTimeScaleAndLoadsTheScene) {
  Start();
  auto& manager = Get<game::SettingsManager>("Settings");
  // The pause menu stops time on the engine directly.
  engine::Time::SetTimeScale(0);
  // Calls the method by its name with a string argument, through the type registry, instead of
  // directly in C++.
  ASSERT_TRUE(engine::TypeRegistry::Instance().Call(manager, "LoadLevelGame", std::string("Game")));
  // Checked before the next frame, so the time scale must be restored by the call itself and not
  // by the scene load that follows. Engine and SDK must both read 1.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(zorva::ZorvaSDK::Time()->Scale(), 1.0f);
  Frames(1);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "Game");
  EXPECT_NE(world().Find("GameMarker"), nullptr);
}

TEST_F(SettingsManagerTest, OpenUrlOpensWebAddressesOnly) {
  Start();
  auto& manager = Get<game::SettingsManager>("Settings");
  auto& registry = engine::TypeRegistry::Instance();
  ASSERT_TRUE(registry.Call(manager, "OpenUrl", std::string("https://example.com/vrakel")));
  // The result of this call is left open; what counts is that the list below holds the https
  // address alone.
  registry.Call(manager, "OpenUrl", std::string("file:///etc/passwd"));
  EXPECT_EQ(engine_.application().openedUrls, std::vector<std::string>{"https://example.com/vrakel"});
}

}  // namespace
