// The ads provider of a hosted page, in the SDK as a page starts it: the web
// mapping, the bridge object, the overlay and the pause template. The page's
// side is a fake portal on the engine's scene-to-page channel, and its answers
// come back as page messages (DeliverMessage), as host.js sends them.
#include "zorva/ads/WebPageAds.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/Time.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace {

using engine::Application;
using engine::LogLevel;
using engine::PageEvent;
using zorva::ZorvaSDK;
using Events = std::vector<PageEvent>;

class WebPageAdsTest : public testing_support::EngineTest {
 protected:
  WebPageAdsTest() {
    engine_.application().platform = engine::RuntimePlatform::WebGLPlayer;
    engine_.application().systemLanguage = engine::SystemLanguage::English;
    engine_.application().pageListener = [this](const PageEvent& event) {
      toPage.push_back(event);
      return portalHook;
    };
    zorva::Bootstrap::Initialize();
    Frames(2);
  }
  ~WebPageAdsTest() override { ZorvaSDK::Shutdown(); }

  // A message from the page, as host.js delivers it between frames.
  void Page(const char* method, const char* value) {
    Application::DeliverMessage("JSCallbacks", method, value);
    Frames(1);
  }
  // What the pause template left on the engine.
  struct Stopped {
    float timeScale;
    bool audioPaused;
    float volume;
    friend bool operator==(const Stopped&, const Stopped&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Stopped& s) {
      return os << "time scale " << s.timeScale << ", audio paused " << s.audioPaused << ", volume "
                << s.volume;
    }
  };
  Stopped Now() { return {engine::Time::timeScale(), engine_.audio().pause, engine_.audio().volume}; }
  static constexpr Stopped kRunning{1.0f, false, 1.0f};
  static constexpr Stopped kPaused{0.0f, true, 0.0f};

  bool portalHook = true;
  Events toPage;
};

TEST_F(WebPageAdsTest, AHostedPageGetsThePagesProviderAndNoStartUpWarnings) {
  EXPECT_NE(dynamic_cast<zorva::WebPageAds*>(ZorvaSDK::Ads().get()), nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "ZorvaSDK: Ads by WebPage."));
  EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());
}

TEST_F(WebPageAdsTest, ThePortalsInterstitialPausesAndMutesUntilItClosesThenTheSpacingHolds) {
  int closed = 0;
  ZorvaSDK::Ads()->InvokeInterstitial([&] { ++closed; });
  EXPECT_EQ(toPage, (Events{{"InvokeInterstitial", ""}}));
  EXPECT_EQ(Now(), kRunning) << "nothing is on screen before the portal says so";

  Page("OnInterstitialEvent", "Begin");
  EXPECT_EQ(Now(), kPaused);
  EXPECT_TRUE(ZorvaSDK::Ads()->IsInterstitialVisible());
  Page("OnInterstitialEvent", "Close");
  EXPECT_EQ(Now(), kRunning);
  EXPECT_FALSE(ZorvaSDK::Ads()->IsInterstitialVisible());
  EXPECT_EQ(closed, 1);

  // A second close changes nothing; a new request within a minute is
  // refused without troubling the page, and released at once.
  Page("OnInterstitialEvent", "Close");
  ZorvaSDK::Ads()->InvokeInterstitial([&] { ++closed; });
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(toPage.size(), 1u);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "WebPageAds: Interstitial is not ready."));
}

TEST_F(WebPageAdsTest, ARewardedVideoPaysOnceWhateverThePageRepeats) {
  int paid = 0, closed = 0;
  ZorvaSDK::Ads()->InvokeRewarded([&] { ++paid; }, {}, [&] { ++closed; }, "lantern");
  EXPECT_EQ(toPage, (Events{{"InvokeRewarded", ""}}));
  Page("OnRewardedEvent", "Begin");
  EXPECT_EQ(Now(), kPaused);
  Page("OnRewardedEvent", "Success");
  Page("OnRewardedEvent", "Success");
  Page("OnRewardedEvent", "Close");
  Page("OnRewardedEvent", "Error");
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Now(), kRunning);
  EXPECT_TRUE(ZorvaSDK::Ads()->GetLastRewardedClose("lantern").has_value());
}

TEST_F(WebPageAdsTest, ACountdownsInterstitialGoesToThePageWhenTheCountEnds) {
  int closed = 0, before = 0, after = 0;
  ZorvaSDK::Ads()->InvokeCountdown(
      1, 1, [&] { ++closed; }, [&] { ++before; }, [&] { ++after; });
  EXPECT_TRUE(toPage.empty()) << "the count comes first";
  for (int frame = 0; frame < 600 && toPage.empty(); ++frame) Frames(1);
  EXPECT_EQ(toPage, (Events{{"InvokeInterstitial", ""}}));
  EXPECT_EQ(before, 1);
  Page("OnInterstitialEvent", "Begin");
  EXPECT_EQ(Now(), kPaused);
  Page("OnInterstitialEvent", "Close");
  EXPECT_EQ(Now(), kRunning);
  EXPECT_EQ(closed, 1);
}

TEST_F(WebPageAdsTest, WithNoPortalHookRequestsEndAtOnceAsFailures) {
  portalHook = false;
  int closed = 0, paid = 0, rewardedClosed = 0;
  ZorvaSDK::Ads()->InvokeInterstitial([&] { ++closed; });
  EXPECT_EQ(closed, 1) << "released inside the request";
  // A failed interstitial records no close time: the next may go at once.
  ZorvaSDK::Ads()->InvokeInterstitial([&] { ++closed; });
  EXPECT_EQ(closed, 2);
  // A failed video pays, as every provider's does, then closes.
  ZorvaSDK::Ads()->InvokeRewarded([&] { ++paid; }, {}, [&] { ++rewardedClosed; }, "lantern");
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(rewardedClosed, 1);
  ZorvaSDK::Ads()->InvokeBanner();
  EXPECT_FALSE(ZorvaSDK::Ads()->IsBannerVisible());
  EXPECT_EQ(toPage, (Events{{"InvokeInterstitial", ""},
                            {"InvokeInterstitial", ""},
                            {"InvokeRewarded", ""},
                            {"InvokeBanner", ""}}));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "WebPageAds: The page shows no interstitials."));
  EXPECT_FALSE(ZorvaSDK::Ads()->IsInterstitialVisible());
  EXPECT_EQ(Now(), kRunning);
}

TEST_F(WebPageAdsTest, AStrayBeginLeavesNoAdReadingVisible) {
  Frames(2);  // the pre-roll watch is over
  Page("OnInterstitialEvent", "Begin");
  Page("OnRewardedEvent", "Begin");
  EXPECT_FALSE(ZorvaSDK::Ads()->IsInterstitialVisible());
  EXPECT_FALSE(ZorvaSDK::Ads()->IsRewardedVisible());
  EXPECT_EQ(Now(), kRunning);
  int closed = 0;
  ZorvaSDK::Ads()->InvokeInterstitial([&] { ++closed; });
  EXPECT_EQ(toPage, (Events{{"InvokeInterstitial", ""}}));
}

TEST_F(WebPageAdsTest, TheBannerFollowsTheRequestsThePageTook) {
  ZorvaSDK::Ads()->InvokeBanner();
  EXPECT_TRUE(ZorvaSDK::Ads()->IsBannerVisible());
  ZorvaSDK::Ads()->DisableBanner();
  EXPECT_FALSE(ZorvaSDK::Ads()->IsBannerVisible());
  EXPECT_EQ(toPage, (Events{{"InvokeBanner", ""}, {"DisableBanner", ""}}));
}

}  // namespace
