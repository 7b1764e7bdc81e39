/*
 * Pauses and resumes a match with the Escape key and checks the time scale, cursor, camera look,
 * panel and adverts around it. Level loads the scene, and it comes after any preparation of the
 * SDK, the saved keys or the advert plugin. The advert fixtures hold back the SDK's start so that
 * their plugin is in the engine first. Time is the shared thread: a pause sets the scale to 0, and
 * resuming, leaving the scene or closing an advert must each deal with that value correctly.
 */
#include "game/PauseGame.hpp"

#include <gtest/gtest.h>

#include <string>

#include "MatchFixture.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/Input.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"

namespace {

using engine::CursorLockMode;
using engine::Key;
using zorva::PlatformType;
using zorva::ZorvaSDK;

constexpr const char* kLevel = R"({"objects": [
  {"id": "panel", "name": "PausePanel", "active": false},
  {"id": "player", "name": "Player", "components": [{"type": "FirstPersonInput"}],
   "children": [{"id": "cam", "name": "Camera", "components": [{"type": "FirstPersonLook"}]}]},
  {"id": "pause", "name": "Pause", "components": [
    {"type": "PauseGame", "pausePanel": {"ref": "panel"}, "cameraLook": {"ref": "cam"}}]}
]})";

class PauseGameTest : public testing_support::MatchTest {
 protected:
  // The defaults let TEST_F build this fixture directly; derived fixtures pass false to start the
  // SDK themselves, or true with a device choice.
  explicit PauseGameTest(bool startSdk = true, bool mobile = false) : MatchTest(startSdk, mobile) {}
  void Level() {
    LoadScene(kLevel);
    Frames(1);
  }
  game::PauseGame& pause() { return Get<game::PauseGame>("Pause"); }
  engine::FirstPersonLook& look() { return Get<engine::FirstPersonLook>("Camera"); }
  bool PanelShown() { return world().Find("PausePanel") != nullptr; }
};

TEST_F(PauseGameTest, EscapePausesTheMatchAndEscapeAgainResumesIt) {
  Level();
  Tap(Key::Escape);
  EXPECT_TRUE(pause().isPause);
  EXPECT_TRUE(PanelShown());
  EXPECT_FALSE(look().enabled());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(engine::Cursor::visible());
  EXPECT_EQ(engine::Cursor::lockState(), CursorLockMode::None);
  // With the scale at 0, game time must not move at all during the second that follows, hence the
  // exact comparison.
  const float frozen = engine::Time::time();
  Seconds(1);
  EXPECT_EQ(engine::Time::time(), frozen);

  Tap(Key::Escape);
  EXPECT_FALSE(pause().isPause);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(look().enabled());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(PauseGameTest, LeavingThePauseMenuRestoresTimeBeforeTheSceneChanges) {
  const struct {
    const char* method;
    const char* scene;
  } cases[] = {{"LoadLevelMenu", "Menu"}, {"RestartGame", "Game"}};
  // Both cases run in one engine. The first leaves for a stub scene without a Pause object, so
  // each pass loads the level again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    Level();
    Tap(Key::Escape);
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    Call("Pause", "PauseGame", c.method);
    // Checked before a frame runs, so the method itself must restore the scale. The scale belongs
    // to the engine and not to the scene, and a leftover 0 would freeze the scene that follows.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(ActiveScene(), c.scene);
  }
}

// Resuming gives the cursor back to touch players and takes it from mouse players.
class PauseGameResumeTest : public PauseGameTest, public testing::WithParamInterface<bool> {
 protected:
  // The parameter can be read here because GoogleTest sets it before it constructs the fixture.
  PauseGameResumeTest() : PauseGameTest(true, GetParam()) {}
};

TEST_P(PauseGameResumeTest, ResumingSetsTheCursorForTheDevice) {
  const bool mobile = GetParam();
  ASSERT_EQ(ZorvaSDK::Device()->IsMobile(), mobile);
  Level();
  // The first tap pauses and the second resumes. The pause had freed and shown the cursor, so on
  // desktop the resume must hide and lock it again.
  Tap(Key::Escape);
  Tap(Key::Escape);
  EXPECT_EQ(engine::Cursor::visible(), mobile);
  EXPECT_EQ(engine::Cursor::lockState(), mobile ? CursorLockMode::None : CursorLockMode::Locked);
}

INSTANTIATE_TEST_SUITE_P(Devices, PauseGameResumeTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Mobile" : "Desktop"; });

// Whether a pause asks for an interstitial, by platform and saved "ads" key.
struct AdsCase {
  PlatformType platform;
  // False leaves the key unset; the test does not store a false value.
  bool adsKey;
  bool requested;
};

class PauseGameAdsTest : public PauseGameTest, public testing::WithParamInterface<AdsCase> {
 protected:
  // The plugin member is initialised before this body runs, so it can be handed over here. It goes
  // in before the SDK starts, and the platform is chosen by the parameter.
  PauseGameAdsTest() : PauseGameTest(false) {
    engine_.SetAdMediation(plugin);
    testing_support::StartSdkOnPlatform(GetParam().platform);
    // With an advert ready, an empty call list means that the pause did not ask for one, not that
    // none was available.
    plugin->SetLoaded(engine::AdType::Interstitial, true);
  }
  std::shared_ptr<engine::ScriptedAdMediation> plugin = std::make_shared<engine::ScriptedAdMediation>();
};

TEST_P(PauseGameAdsTest, APauseAsksForAnInterstitialUnlessOnVKontakteWithoutTheAdsKey) {
  const AdsCase& c = GetParam();
  ASSERT_EQ(ZorvaSDK::Platform()->Current(), c.platform);
  // Stored before the level loads, so the key is in place whenever the pause code reads it.
  if (c.adsKey) ZorvaSDK::Prefs()->SetBool("ads", true, false);
  Level();
  Tap(Key::Escape);
  ASSERT_TRUE(pause().isPause);
  EXPECT_EQ(plugin->showCalls.size(), c.requested ? 1u : 0u);
}

// The key decides the outcome only on VKontakte: without it there are 0 calls, with it 1. On
// Android both rows expect 1.
INSTANTIATE_TEST_SUITE_P(Platforms, PauseGameAdsTest,
                         testing::Values(AdsCase{PlatformType::Android_Generic, false, true},
                                         AdsCase{PlatformType::Android_Generic, true, true},
                                         AdsCase{PlatformType::Web_VKontakte, false, false},
                                         AdsCase{PlatformType::Web_VKontakte, true, true}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs a different name for each row, such as AndroidWithoutAdsKey.
                           return std::string(info.param.platform == PlatformType::Web_VKontakte
                                                  ? "VKontakte"
                                                  : "Android") +
                                  (info.param.adsKey ? "WithAdsKey" : "WithoutAdsKey");
                         });

// The SDK holds the game while an advert is on screen and, when it closes,
// restores the time scale the game last asked for. The pause menu's 0 must
// be what it restores, or the match would run on behind the menu.
class PauseGameAdvertTest : public PauseGameTest {
 protected:
  // The plugin must be set before Initialize starts the SDK. The platform is left as it is, since
  // this fixture tests the time scale and not the choice of platform.
  PauseGameAdvertTest() : PauseGameTest(false) {
    engine_.SetAdMediation(plugin);
    zorva::Bootstrap::Initialize();
    Frames(1);
  }
  std::shared_ptr<engine::ScriptedAdMediation> plugin = std::make_shared<engine::ScriptedAdMediation>();
};

TEST_F(PauseGameAdvertTest, AnAdvertClosingDuringThePauseLeavesTheMatchPaused) {
  plugin->SetLoaded(engine::AdType::Interstitial, true);
  Level();
  Tap(Key::Escape);
  // The events below stand for an advert that was requested, so the test stops here if the pause
  // made no such call.
  ASSERT_EQ(plugin->showCalls, std::vector<int>{engine::ShowStyle::Interstitial});
  // The scripted plugin is driven by hand: the test raises shown and then closed, with a frame
  // after each for the SDK to respond.
  plugin->onInterstitialShown.Raise();
  Frames(1);
  plugin->onInterstitialClosed.Raise();
  Frames(1);
  EXPECT_FALSE(ZorvaSDK::Ads()->IsInterstitialVisible());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  const float frozen = engine::Time::time();
  Seconds(1);
  EXPECT_EQ(engine::Time::time(), frozen) << "the match ran on behind the pause menu";
  EXPECT_TRUE(pause().isPause);

  // Resuming must still work after the advert, so the held 0 gives way to 1.
  Tap(Key::Escape);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// The same through the engine's own stand-in plugin and its "Close ad" button.
TEST_F(PauseGameTest, TheStandInAdvertsCloseButtonLeavesTheMatchPaused) {
  // No plugin was set in this test, so the engine should hold its own; the cast yields null if it
  // holds another type.
  auto* standIn = dynamic_cast<engine::StandInAdMediation*>(&engine_.adMediation());
  ASSERT_NE(standIn, nullptr);
  standIn->options.failOneIn = 0;
  Level();
  Seconds(3);  // the stand-in's interstitial loads
  ASSERT_TRUE(standIn->IsLoaded(engine::AdType::Interstitial));
  Tap(Key::Escape);
  Frames(2);
  ASSERT_TRUE(standIn->IsInterstitialShowing());
  // The click is queued by its caption and takes effect while the next frames run, so the advert's
  // state is read after them.
  engine_.input().QueueGuiClick("Close ad");
  Frames(2);
  ASSERT_FALSE(standIn->IsInterstitialShowing());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(PanelShown());

  Tap(Key::Escape);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(PanelShown());
}

}  // namespace
