// The player's volumes: the master, effects and ambience sliders and the
// sound switch decide the gain every source is heard at, through the SDK's
// audio module, and they outlast an advert, a slider moved mid-game and a
// restart. Every sound of the menu and the level is in the group it belongs to.
#include "game/SoundVolumes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "common/ProgramRunner.hpp"
#include "engine/Audio.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Scenes.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/ComfortSettings.hpp"
#include "game/menu/MenuFixture.hpp"

namespace {

using engine::AudioGroup;
using engine::AudioListener;
using game::Comfort;
using game::ComfortSettings;

// Steps at full volume 0.8 (an effect), wind at 0.5 (ambience), and the
// settings screen's sound switch.
constexpr const char* kScene = R"({"objects": [
  {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "sound", "name": "Sound", "components": [{"type": "Toggle", "isOn": true}]},
    {"id": "shadows", "name": "Shadows", "components": [{"type": "Toggle"}]}]},
  {"id": "settings", "name": "Settings", "components": [{"type": "SettingsManager",
    "soundToggle": {"ref": "sound"}, "shadowToggle": {"ref": "shadows"}}, {"type": "SoundVolumes"}]},
  {"name": "Steps", "components": [{"type": "AudioSource", "volume": 0.8}]},
  {"name": "Wind", "components": [{"type": "AudioSource", "volume": 0.5, "group": "Ambience"}]}
]})";

class SoundVolumesTest : public menu_test::MenuTest {
 protected:
  engine::KeyValueStore& store() { return engine_.store(); }
  void Start() {
    LoadScene(kScene);
    Frames(1);
  }
  // What each source is heard at, the master included.
  float Heard(const char* name) {
    return Get<engine::AudioSource>(name).heardGain() * AudioListener::volume();
  }
  void ExpectHeard(float steps, float wind) {
    EXPECT_NEAR(Heard("Steps"), steps, 1e-5f);
    EXPECT_NEAR(Heard("Wind"), wind, 1e-5f);
  }
  void SetSliders(float master, float effects, float ambience) {
    ComfortSettings::Set(Comfort::MasterVolume, master);
    ComfortSettings::Set(Comfort::EffectsVolume, effects);
    ComfortSettings::Set(Comfort::AmbienceVolume, ambience);
  }
  void ShowInterstitial() {
    plugin->SetLoaded(engine::AdType::Interstitial, true);
    zorva::ZorvaSDK::Ads()->InvokeInterstitial(zorva::AdsCallback{});
    plugin->onInterstitialShown.Raise();
    Frames(1);
    ASSERT_TRUE(AudioListener::pause());
  }
  void CloseInterstitial() {
    plugin->onInterstitialClosed.Raise();
    Frames(1);
    ASSERT_FALSE(AudioListener::pause());
  }
};

// A slider's gain is its position squared; the master multiplies both groups,
// a group only its own sources, and the switch off silences all of it.
TEST_F(SoundVolumesTest, StoredSlidersAndTheSoundSwitchSetWhatEachSourceIsHeardAt) {
  struct Case {
    std::optional<float> master, effects, ambience;
    std::optional<int> soundEnabled;
    float steps, wind;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.8f, 0.5f},  // a fresh installation
      {1.0f, 0.5f, 1.0f, 1, 0.2f, 0.5f},
      {1.0f, 1.0f, 0.5f, 1, 0.8f, 0.125f},
      {0.5f, 1.0f, 1.0f, 1, 0.2f, 0.125f},
      {0.5f, 0.5f, 0.0f, 1, 0.05f, 0.0f},
      {1.0f, 1.0f, 1.0f, 0, 0.0f, 0.0f},   // switched off: all muted
      {0.7f, 0.3f, 0.9f, 2, 0.0f, 0.0f},   // only exactly 1 is on
      {3.0f, -1.0f, 1.0f, 1, 0.0f, 0.5f},  // out of range: clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "master " << c.master.value_or(-1) << " effects "
                                    << c.effects.value_or(-1) << " ambience " << c.ambience.value_or(-1)
                                    << " sound " << c.soundEnabled.value_or(-1));
    store().DeleteAll();
    if (c.master) store().SetFloat("MasterVolume", *c.master);
    if (c.effects) store().SetFloat("EffectsVolume", *c.effects);
    if (c.ambience) store().SetFloat("AmbienceVolume", *c.ambience);
    if (c.soundEnabled) store().SetInt("SoundEnabled", *c.soundEnabled);
    Start();
    ExpectHeard(c.steps, c.wind);
    EXPECT_EQ(zorva::ZorvaSDK::Audio()->Volume(), AudioListener::volume()) << "through the SDK";
  }
}

TEST_F(SoundVolumesTest, AMovedSliderIsHeardAtOnceAndKeptThroughARestart) {
  Start();
  SetSliders(0.5f, 0.4f, 0.8f);
  ExpectHeard(0.8f * 0.16f * 0.25f, 0.5f * 0.64f * 0.25f);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "EngineAudio: Ambience volume set to 0.64"));

  testing_support::RoundTripStore(store());
  AudioListener::SetVolume(1.0f);
  AudioListener::SetGroupVolume(AudioGroup::Effects, 1.0f);
  AudioListener::SetGroupVolume(AudioGroup::Ambience, 1.0f);
  Start();
  ExpectHeard(0.8f * 0.16f * 0.25f, 0.5f * 0.64f * 0.25f);
}

TEST_F(SoundVolumesTest, TheSoundSwitchMutesAllAndUnmutingGivesBackTheSliders) {
  SetSliders(0.5f, 0.5f, 1.0f);
  Start();
  ExpectHeard(0.05f, 0.125f);
  Get<engine::Toggle>("Sound").SetIsOn(false);
  ExpectHeard(0.0f, 0.0f);
  EXPECT_EQ(store().GetInt("SoundEnabled", -1), 0);
  // A slider moved while muted stays muted, and is heard once unmuted.
  ComfortSettings::Set(Comfort::AmbienceVolume, 0.5f);
  ExpectHeard(0.0f, 0.0f);
  Get<engine::Toggle>("Sound").SetIsOn(true);
  ExpectHeard(0.05f, 0.03125f);
}

// An advert silences everything while it shows and gives the game back the
// player's volumes, including one moved while it showed.
TEST_F(SoundVolumesTest, AnAdvertGivesBackThePlayersVolumes) {
  SetSliders(0.5f, 0.5f, 1.0f);
  Start();
  ShowInterstitial();
  ExpectHeard(0.0f, 0.0f);
  ComfortSettings::Set(Comfort::AmbienceVolume, 0.5f);
  ComfortSettings::Set(Comfort::MasterVolume, 1.0f);
  ExpectHeard(0.0f, 0.0f);
  CloseInterstitial();
  ExpectHeard(0.2f, 0.125f);
}

// The program itself: volumes saved by an earlier run are what the menu
// plays at, through the SDK, from its first frame.
class SoundVolumesProgram : public testing_support::Program {};

TEST_F(SoundVolumesProgram, TheMenuPlaysAtTheVolumesSavedByAnEarlierRun) {
  std::filesystem::create_directories(dir_ / "data");
  std::ofstream(dir_ / "data" / "prefs.json") << engine::KeyValueStore::Encode(
      {{"MasterVolume", 0.5f}, {"EffectsVolume", 1.0f}, {"AmbienceVolume", 0.5f}});
  testing_support::Child child(dir_, Headless({"--scene", "Menu", "--frames", "3"}));
  ASSERT_EQ(child.Wait(std::chrono::seconds(60)), 0) << child.err();
  const std::string text = testing_support::ReadFile(log());
  EXPECT_NE(text.find("info\tEngineAudio: Audio volume set to 0.25."), std::string::npos) << text;
  EXPECT_NE(text.find("info\tEngineAudio: Ambience volume set to 0.25."), std::string::npos) << text;
  EXPECT_EQ(text.find("Effects volume set"), std::string::npos)
      << "the effects stay at full, nothing to send";
}

// Ambience is the place and its mood; effects are things happening, the
// static among them: it tells the stalker is near, so it stays up when the
// ambience is turned down.
class SoundGroups : public testing_support::GameTest {};

TEST_F(SoundGroups, EverySoundOfTheMenuAndTheLevelIsInItsGroup) {
  const std::map<std::string, std::map<std::string, AudioGroup>> expected = {
      {"Menu",
       {{"MenuMusic", AudioGroup::Ambience},
        {"MenuWind", AudioGroup::Ambience},
        {"MenuWindHigh", AudioGroup::Ambience},
        {"MenuNight", AudioGroup::Ambience}}},
      {"Loading", {{"LoadingWind", AudioGroup::Ambience}}},
      {"Game",
       {{"Wind", AudioGroup::Ambience},
        {"WindHigh", AudioGroup::Ambience},
        {"Ambience", AudioGroup::Ambience},
        {"DroneBed", AudioGroup::Ambience},
        {"DroneThrob", AudioGroup::Ambience},
        {"DroneStrings", AudioGroup::Ambience},
        {"DroneHeartbeat", AudioGroup::Ambience},
        {"DronePulse", AudioGroup::Ambience},
        {"Footsteps", AudioGroup::Effects},
        {"GameManager", AudioGroup::Effects},
        {"FlashlightClick", AudioGroup::Effects},
        {"ZoomSound", AudioGroup::Effects},
        {"Vrakel", AudioGroup::Effects},
        {"CaughtFigure", AudioGroup::Effects},
        {"GlitchSound", AudioGroup::Effects},
        {"ArrivalCue", AudioGroup::Effects},
        {"Breathing", AudioGroup::Effects}}},
  };
  for (const auto& [scene, groups] : expected) {
    SCOPED_TRACE(scene);
    engine_.scenes().LoadSceneNow(scene);
    std::map<std::string, AudioGroup> found;
    for (engine::AudioSource* source : world().FindObjectsOfType<engine::AudioSource>(true))
      found[source->gameObject().name()] = source->group;
    EXPECT_EQ(found, groups) << "every source of the scene, each in its group";
  }
}

}  // namespace
