// Whole-SDK flows: the facade started as the program starts it, with the
// scripted mediation plugin standing in for the network.
#include <gtest/gtest.h>

#include <functional>

#include "common/EngineFixture.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/EventSystem.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace {

using engine::LogLevel;
using zorva::ZorvaSDK;

class SdkFlowsTest : public testing_support::EngineTest {
 protected:
  SdkFlowsTest() {
    engine_.application().systemLanguage = engine::SystemLanguage::English;
    engine_.SetAdMediation(plugin);
    zorva::Bootstrap::Initialize();
    Frames(1);  // the dispatcher's proxy starts; the overlay learns the language
  }
  ~SdkFlowsTest() override { ZorvaSDK::Shutdown(); }

  bool Stopped() const {
    return engine::Time::timeScale() == 0 && engine::AudioListener::pause() && !ui.enabled();
  }
  bool Running() const {
    return engine::Time::timeScale() == 1 && !engine::AudioListener::pause() && ui.enabled();
  }
  // The texts the overlay drew in the latest pass.
  std::vector<std::string> Drawn() { return engine_.gui().Texts(); }

  std::shared_ptr<engine::ScriptedAdMediation> plugin = std::make_shared<engine::ScriptedAdMediation>();
  engine::EventSystem& ui = world().CreateObject("EventSystem").AddComponent<engine::EventSystem>();
};

TEST_F(SdkFlowsTest, TheMediationPluginsBeginAndCloseHoldAndReleaseThePause) {
  ASSERT_EQ(plugin->initializeCalls.size(), 1u);
  EXPECT_EQ(plugin->initializeCalls[0].adTypeMask, 15);
  plugin->SetLoaded(engine::AdType::Interstitial, true);
  int closed = 0;
  ZorvaSDK::Ads()->InvokeInterstitial([&] { ++closed; });
  EXPECT_EQ(plugin->showCalls, std::vector<int>{engine::ShowStyle::Interstitial});
  EXPECT_TRUE(Running());  // nothing holds the game before the ad is on screen

  plugin->onInterstitialShown.Raise();
  Frames(1);
  EXPECT_TRUE(Stopped());
  EXPECT_TRUE(ZorvaSDK::Ads()->IsInterstitialVisible());
  plugin->onInterstitialClosed.Raise();
  EXPECT_TRUE(Running());
  EXPECT_EQ(closed, 1);
  // The next one waits out the spacing: refused, released at once.
  ZorvaSDK::Ads()->InvokeInterstitial([&] { ++closed; });
  EXPECT_EQ(closed, 2);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "AppodealAds: Interstitial is not ready."));
}

TEST_F(SdkFlowsTest, ACountdownShowsItsTextsAndHoldsThePauseForItsSecondPhase) {
  plugin->SetLoaded(engine::AdType::Interstitial, true);
  std::vector<std::string> calls;
  ZorvaSDK::Ads()->InvokeCountdown(
      3, 2, [&] { calls.push_back("close"); }, [&] { calls.push_back("before"); },
      [&] { calls.push_back("after"); });

  // One row a second: what the notification says and whether the game stands.
  struct Second {
    const char* text;
    bool paused;
  } seconds[] = {{"Pause starts in 3", false},
                 {"Pause starts in 2", false},
                 {"Pause starts in 1", false},
                 {"Ad starts in 2", true},
                 {"Ad starts in 1", true}};
  for (const Second& s : seconds) {
    SCOPED_TRACE(s.text);
    Frames(30);  // the middle of the second
    const auto drawn = Drawn();
    EXPECT_NE(std::find_if(drawn.begin(), drawn.end(),
                           [&](const std::string& t) { return t.find(s.text) != std::string::npos; }),
              drawn.end())
        << testing::PrintToString(drawn);
    EXPECT_EQ(Stopped(), s.paused);
    Frames(30);
  }
  Frames(2);
  EXPECT_EQ(plugin->showCalls, std::vector<int>{engine::ShowStyle::Interstitial});
  EXPECT_EQ(calls, std::vector<std::string>{"before"});
  plugin->onInterstitialShown.Raise();
  plugin->onInterstitialClosed.Raise();
  // The close first; the after-pause answer once the close is over.
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "close"}));
  EXPECT_TRUE(Running());
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "close", "after"}));
  EXPECT_FALSE(ZorvaSDK::Ads()->IsCountdownVisible());
}

TEST_F(SdkFlowsTest, AnotherAdAskedForFromTheAfterPauseCallbackFindsTheInterstitialOver) {
  plugin->SetLoaded(engine::AdType::Interstitial, true);
  std::vector<std::string> calls;
  ZorvaSDK::Ads()->InvokeCountdown(
      0, 0, [&] { calls.push_back("countdown close"); }, {},
      [&] {
        calls.push_back("after");
        ZorvaSDK::Ads()->InvokeInterstitial([&] { calls.push_back("next close"); });
      });
  plugin->onInterstitialShown.Raise();
  plugin->onInterstitialClosed.Raise();
  Frames(1);
  // The close was recorded first: the next one waits out the spacing, and
  // its caller is released at once, after the countdown's own close.
  EXPECT_EQ(calls, (std::vector<std::string>{"countdown close", "after", "next close"}));
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "AppodealAds: Interstitial is not ready."));
  EXPECT_FALSE(log_.Contains(LogLevel::Warning, "AppodealAds: Interstitial is already visible."));
  EXPECT_EQ(plugin->showCalls.size(), 1u);
  EXPECT_FALSE(ZorvaSDK::Ads()->IsCountdownVisible());
  EXPECT_TRUE(Running());
}

TEST_F(SdkFlowsTest, AnAdThePluginHasNotLoadedEndsAsAFailureAndTheNextRequestWorks) {
  struct Case {
    const char* name;
    int type;
    std::function<void(std::vector<std::string>&)> request;
    std::vector<std::string> calls;
    const char* why;
  } cases[] = {
      {"interstitial",
       engine::AdType::Interstitial,
       [](auto& calls) { ZorvaSDK::Ads()->InvokeInterstitial([&] { calls.push_back("close"); }); },
       {"close"},
       "AppodealAds: Interstitial is not loaded."},
      {"countdown",
       engine::AdType::Interstitial,
       [](auto& calls) {
         ZorvaSDK::Ads()->InvokeCountdown(
             1, 1, [&] { calls.push_back("close"); }, [&] { calls.push_back("before"); },
             [&] { calls.push_back("after"); });
       },
       {"before", "close", "after"},
       "AppodealAds: Interstitial is not loaded."},
      // A failed video pays, as it does when the video fails on screen.
      {"rewarded",
       engine::AdType::RewardedVideo,
       [](auto& calls) {
         ZorvaSDK::Ads()->InvokeRewarded([&] { calls.push_back("reward"); }, {},
                                         [&] { calls.push_back("close"); }, "coins");
       },
       {"reward", "close"},
       "AppodealAds: Rewarded video is not loaded."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plugin->SetLoaded(engine::AdType::All, false);
    std::vector<std::string> calls;
    c.request(calls);
    Frames(150);  // past any countdown and the answer after it
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, c.why));
    EXPECT_TRUE(Running());  // the countdown let its pause go
    EXPECT_FALSE(ZorvaSDK::Ads()->IsCountdownVisible());

    // Loaded now, the same request plays (an error sets no spacing).
    plugin->SetLoaded(c.type, true);
    plugin->showCalls.clear();
    calls.clear();
    c.request(calls);
    Frames(150);
    EXPECT_EQ(plugin->showCalls.size(), 1u);
    EXPECT_FALSE(log_.Contains(LogLevel::Warning, "AppodealAds: Ad is already visible."));
    // Ended by the plugin this time (a failed show: no spacing for the next case).
    if (c.type == engine::AdType::Interstitial) {
      plugin->onInterstitialShown.Raise();
      plugin->onInterstitialShowFailed.Raise();
    } else {
      plugin->onRewardedVideoShown.Raise();
      plugin->onRewardedVideoFinished.Raise(1.0, "reward");
      plugin->onRewardedVideoClosed.Raise(true);
    }
    Frames(1);
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(Running());
    EXPECT_FALSE(ZorvaSDK::Ads()->IsCountdownVisible());
  }
}

TEST_F(SdkFlowsTest, ABannerTurnedOffCanBeTurnedOnAgain) {
  plugin->SetLoaded(engine::AdType::Banner, true);
  auto ads = ZorvaSDK::Ads();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ads->InvokeBanner();
    plugin->onBannerShown.Raise();
    EXPECT_TRUE(ads->IsBannerVisible());
    ads->DisableBanner();
    EXPECT_FALSE(ads->IsBannerVisible());
  }
  EXPECT_EQ(plugin->showCalls,
            (std::vector<int>{engine::ShowStyle::BannerBottom, engine::ShowStyle::BannerBottom}));
  EXPECT_EQ(plugin->hideCalls, (std::vector<int>{engine::AdType::Banner, engine::AdType::Banner}));
  EXPECT_FALSE(log_.Contains(LogLevel::Warning, "AppodealAds: Banner is already visible."));
}

TEST_F(SdkFlowsTest, TheLanguageChoiceReachesTheOverlayAndSurvivesInSavedData) {
  ZorvaSDK::Language()->SetCurrent(zorva::LanguageType::German);
  ZorvaSDK::Ads()->InvokeCountdown(2, 1, {}, {}, {});
  Frames(2);
  const auto drawn = Drawn();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Pause in 2"), drawn.end())
      << testing::PrintToString(drawn);
  EXPECT_EQ(ZorvaSDK::Prefs()->GetObject<engine::SystemLanguage>("Unknown-language-current",
                                                                 engine::SystemLanguage::Unknown),
            engine::SystemLanguage::German);
}

}  // namespace
