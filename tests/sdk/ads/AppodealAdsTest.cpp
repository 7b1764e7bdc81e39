/*
 * Drives the ad adapter through a scripted mediation plugin: a test asks the adapter for an ad,
 * raises the plugin's callbacks by hand, then checks the plugin's recorded calls, the log lines,
 * the published events and the visibility flags. Adapter, recorders and rewards template meet on
 * one shared event bus. The adapter starts the plugin from its own constructor, so plugin,
 * platform and keys have to be set before it is built. The table tests rebuild the adapter for
 * each row, which drops the requests and flags left by the row before.
 */
#include "zorva/ads/AppodealAds.hpp"

#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Engine.hpp"
#include "sdk/ads/AdsTestSupport.hpp"
#include "zorva/ads/RewardsTemplate.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using ads_test::LogLines;
using ads_test::OverlayAnswers;
using ads_test::Recorder;
using engine::AdType;
using engine::ScriptedAdMediation;
using engine::ShowStyle;
using zorva::AdsMasterEvent;
using zorva::AdsPlatformEvent;
using Strings = std::vector<std::string>;

// A rewards template with a single action, so the counter tells whether the id "coins" was paid.
// The action captures this, so a copied template would go on counting in the original; the fixture
// shares one object by pointer instead.
class CoinsTemplate : public zorva::BaseRewardsTemplate {
 public:
  CoinsTemplate() {
    actions["coins"] = [this] { ++coins; };
  }
  const zorva::RewardActions& Actions() const override { return actions; }
  int coins = 0;

 private:
  zorva::RewardActions actions;
};

// The three visibility flags as the wrapper reads them.
struct Flags {
  // Visible() fills these by position, so a change of order here has to be made there and in the
  // braces of the tests too.
  bool banner, interstitial, rewarded;
  friend bool operator==(const Flags&, const Flags&) = default;
  // Makes a failed comparison readable: {true, false, false} prints as "banner 1, interstitial 0,
  // rewarded 0".
  friend std::ostream& operator<<(std::ostream& os, const Flags& f) {
    return os << "banner " << f.banner << ", interstitial " << f.interstitial << ", rewarded " << f.rewarded;
  }
};

// Members are built in the order they are declared: the bus comes before the recorders that take
// it, and the adapter is last. Destruction runs the other way, so the adapter goes while its
// plugin, bus and settings are still held here.
class AppodealAdsTest : public testing_support::EngineTest {
 protected:
  AppodealAdsTest() {
    engine_.SetAdMediation(plugin);
    // Platform and keys are set ahead of Renew() because the adapter picks its key while it is
    // being constructed. The two keys differ so that a test can tell which one was taken.
    engine_.application().platform = engine::RuntimePlatform::Android;
    settings->AppodealAndroidAppKey = "android-key";
    settings->AppodealIOSAppKey = "ios-key";
    rewards->Initialize(bus);
    Renew();
  }

  void Renew() {
    // The old adapter goes first. Assigning the new one directly would build it while the old one
    // was still attached, and for that time both would hear the same callbacks.
    ads.reset();
    ads = std::make_unique<zorva::AppodealAds>(bus, dispatcher, rewards, settings);
  }
  // Forgets what setup produced, so that later checks see just the step under test. It leaves the
  // plugin's own call records alone; tests that need those empty clear showCalls themselves.
  void ClearRecords() {
    log.events.clear();
    platform.events.clear();
  }
  Flags Visible() const {
    return {ads->IsBannerVisible(), ads->IsInterstitialVisible(), ads->IsRewardedVisible()};
  }

  std::shared_ptr<ScriptedAdMediation> plugin = std::make_shared<ScriptedAdMediation>();
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::EventDispatcher> dispatcher = std::make_shared<zorva::EventDispatcher>();
  std::shared_ptr<CoinsTemplate> rewards = std::make_shared<CoinsTemplate>();
  std::shared_ptr<zorva::RuntimeSettings> settings = std::make_shared<zorva::RuntimeSettings>();
  LogLines log{bus, "AppodealAds"};
  Recorder<AdsPlatformEvent> platform{bus};
  OverlayAnswers overlay{bus};
  std::unique_ptr<zorva::AppodealAds> ads;
};

// Each platform is expected to start the plugin, also the two that have no key of their own in the
// settings, and with the same type mask.
TEST_F(AppodealAdsTest, ThePluginStartsWithThePlatformsKeyAndEveryAdType) {
  struct Case {
    engine::RuntimePlatform platform;
    const char* key;
  } cases[] = {
      {engine::RuntimePlatform::Android, "android-key"},
      {engine::RuntimePlatform::IPhonePlayer, "ios-key"},
      {engine::RuntimePlatform::LinuxPlayer, ""},
      {engine::RuntimePlatform::WebGLPlayer, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::ToString(c.platform));
    // Has to come before Renew(), since an adapter that already exists has made its Initialize
    // call with the earlier platform's key.
    engine_.application().platform = c.platform;
    Renew();
    EXPECT_EQ(plugin->initializeCalls.back(), (ScriptedAdMediation::InitializeCall{c.key, 15}));
    // The 22 are 1 for initialisation, 7 for interstitials, 8 for rewarded videos and 6 for
    // banners. An adapter that left its handlers behind would raise the count on the next round.
    EXPECT_EQ(plugin->HandlerCount(), 22u);  // one per callback; the previous adapter took its own away
  }
}

TEST_F(AppodealAdsTest, InitialisationFinishedWithinInitializeIsHeard) {
  // A plugin that was already running answers from inside the call.
  struct Eager : ScriptedAdMediation {
    void Initialize(const std::string& appKey, int adTypeMask) override {
      // The base call runs first, so the call is recorded as usual before the answer is raised.
      ScriptedAdMediation::Initialize(appKey, adTypeMask);
      onInitializationFinished.Raise();
    }
  };
  engine_.SetAdMediation(std::make_shared<Eager>());
  // Clearing has to precede Renew() here, because the line under test is logged while the adapter
  // is still being constructed. It also shows that the handlers are attached before Initialize is
  // called; attached later, they would miss the answer.
  ClearRecords();
  Renew();
  EXPECT_EQ(log.Messages(), Strings{"Initialization finished."});
}

// Nothing is cleared beforehand, so this also expects that building and destroying an adapter logs
// and publishes nothing by itself.
TEST_F(AppodealAdsTest, ADestroyedAdapterTakesItsHandlersAway) {
  ads.reset();
  EXPECT_EQ(plugin->HandlerCount(), 0u);
  plugin->onInterstitialShown.Raise();
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(platform.events.empty());
}

TEST_F(AppodealAdsTest, EveryCallbackLogsThenPublishesThenMovesItsFlag) {
  enum class Flag { None, Banner, Interstitial, Rewarded };
  struct Case {
    const char* text;
    std::function<void(ScriptedAdMediation&)> fire;
    // Empty for callbacks that are logged but not passed on to the bus, which includes the whole
    // banner group.
    std::optional<AdsPlatformEvent> published;
    Flag flag;
    // Read only when flag names one of the three; rows with Flag::None carry false as filler.
    bool setTo;
  } cases[] = {
      {"Initialization finished.",
       [](auto& p) { p.onInitializationFinished.Raise(); },
       {},
       Flag::None,
       false},
      {"Interstitial loaded.", [](auto& p) { p.onInterstitialLoaded.Raise(); }, {}, Flag::None, false},
      {"Interstitial failed to load.",
       [](auto& p) { p.onInterstitialFailedToLoad.Raise(); },
       {},
       Flag::None,
       false},
      {"Interstitial shown.", [](auto& p) { p.onInterstitialShown.Raise(); },
       AdsPlatformEvent::interstitialBegin, Flag::Interstitial, true},
      {"Interstitial show failed.", [](auto& p) { p.onInterstitialShowFailed.Raise(); },
       AdsPlatformEvent::interstitialError, Flag::Interstitial, false},
      {"Interstitial closed.", [](auto& p) { p.onInterstitialClosed.Raise(); },
       AdsPlatformEvent::interstitialClose, Flag::Interstitial, false},
      {"Interstitial clicked.", [](auto& p) { p.onInterstitialClicked.Raise(); }, {}, Flag::None, false},
      {"Interstitial expired.", [](auto& p) { p.onInterstitialExpired.Raise(); }, {}, Flag::None, false},
      {"[APDEngine] [Callback] OnRewardedVideoLoaded(bool isPrecache:True).",
       [](auto& p) { p.onRewardedVideoLoaded.Raise(true); },
       {},
       Flag::None,
       false},
      {"[APDEngine] [Callback] OnRewardedVideoLoaded(bool isPrecache:False).",
       [](auto& p) { p.onRewardedVideoLoaded.Raise(false); },
       {},
       Flag::None,
       false},
      {"[APDEngine] [Callback] OnRewardedVideoFailedToLoad().",
       [](auto& p) { p.onRewardedVideoFailedToLoad.Raise(); },
       {},
       Flag::None,
       false},
      {"[APDEngine] [Callback] OnRewardedVideoShown().", [](auto& p) { p.onRewardedVideoShown.Raise(); },
       AdsPlatformEvent::rewardedBegin, Flag::Rewarded, true},
      {"[APDEngine] [Callback] OnRewardedVideoShowFailed().",
       [](auto& p) { p.onRewardedVideoShowFailed.Raise(); }, AdsPlatformEvent::rewardedError, Flag::Rewarded,
       false},
      {"[APDEngine] [Callback] OnRewardedVideoClosed(bool finished:False).",
       [](auto& p) { p.onRewardedVideoClosed.Raise(false); }, AdsPlatformEvent::rewardedClose, Flag::Rewarded,
       false},
      {"[APDEngine] [Callback] OnRewardedVideoClosed(bool finished:True).",
       [](auto& p) { p.onRewardedVideoClosed.Raise(true); }, AdsPlatformEvent::rewardedClose, Flag::Rewarded,
       false},
      {"[APDEngine] [Callback] OnRewardedVideoFinished(double amount:2.5, string name:gems).",
       [](auto& p) { p.onRewardedVideoFinished.Raise(2.5, "gems"); }, AdsPlatformEvent::rewardedSuccess,
       Flag::Rewarded, false},
      {"[APDEngine] [Callback] OnRewardedVideoFinished(double amount:0, string name:).",
       [](auto& p) { p.onRewardedVideoFinished.Raise(0.0, ""); }, AdsPlatformEvent::rewardedSuccess,
       Flag::Rewarded, false},
      {"[APDEngine] [Callback] OnRewardedVideoClicked().",
       [](auto& p) { p.onRewardedVideoClicked.Raise(); },
       {},
       Flag::None,
       false},
      {"[APDEngine] [Callback] OnRewardedVideoExpired().",
       [](auto& p) { p.onRewardedVideoExpired.Raise(); },
       {},
       Flag::None,
       false},
      {"Banner loaded.", [](auto& p) { p.onBannerLoaded.Raise(); }, {}, Flag::None, false},
      {"Banner failed to load.", [](auto& p) { p.onBannerFailedToLoad.Raise(); }, {}, Flag::None, false},
      {"Banner shown.", [](auto& p) { p.onBannerShown.Raise(); }, {}, Flag::Banner, true},
      {"Banner show failed.", [](auto& p) { p.onBannerShowFailed.Raise(); }, {}, Flag::Banner, false},
      {"Banner clicked.", [](auto& p) { p.onBannerClicked.Raise(); }, {}, Flag::None, false},
      {"Banner expired.", [](auto& p) { p.onBannerExpired.Raise(); }, {}, Flag::Banner, false},
  };
  std::vector<Flags> seenByTheWrapper;
  // Runs inside the publish call, so it captures the flags at the moment listeners on the bus are
  // told, before the callback has returned.
  platform.onEvent = [&](const AdsPlatformEvent&) { seenByTheWrapper.push_back(Visible()); };
  for (const Case& c : cases) {
    // From nothing shown and from everything shown, so every change is seen.
    for (bool start : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.text << " with every flag " << start);
      Renew();
      if (start) {
        // The flags are raised through the plugin's own callbacks, with no request made first. The
        // interstitial and the video publish a begin event each, so this setup leaves two entries
        // in seenByTheWrapper, which is why both records are cleared below.
        plugin->onBannerShown.Raise();
        plugin->onInterstitialShown.Raise();
        plugin->onRewardedVideoShown.Raise();
      }
      const Flags before{start, start, start};
      // An assertion that stops the test, since the comparisons below mean nothing if the starting
      // flags are wrong.
      ASSERT_EQ(Visible(), before);
      ClearRecords();
      seenByTheWrapper.clear();

      c.fire(*plugin);
      const Strings messages = log.Messages();
      // Calling front() on an empty vector is undefined, so an empty log has to stop the test
      // here.
      ASSERT_FALSE(messages.empty());
      EXPECT_EQ(messages.front(), c.text);  // the wrapper's own line, if any, follows
      if (c.published) {
        EXPECT_EQ(platform.events, std::vector<AdsPlatformEvent>{*c.published});
        EXPECT_EQ(seenByTheWrapper, std::vector<Flags>{before});  // the flag moves only afterwards
      } else {
        EXPECT_TRUE(platform.events.empty());
        // With nothing published the wrapper has nothing to react to, so the adapter's line stands
        // alone.
        EXPECT_EQ(messages.size(), 1u);
      }
      // Starting from a copy makes the untouched flags part of the check. "Banner expired." from
      // all true must give {false, true, true}, and "Interstitial shown." from all false must give
      // {false, true, false}.
      Flags after = before;
      if (c.flag == Flag::Banner) after.banner = c.setTo;
      if (c.flag == Flag::Interstitial) after.interstitial = c.setTo;
      if (c.flag == Flag::Rewarded) after.rewarded = c.setTo;
      EXPECT_EQ(Visible(), after);
    }
  }
}

// A loaded ad leads to one show call and silence until the plugin reports; an ad that is not
// loaded ends within the request call itself, so its event and callbacks are checked without
// running a frame.
TEST_F(AppodealAdsTest, OnlyWhatThePluginHasLoadedIsShown) {
  struct Case {
    const char* name;
    int type, style;
    std::function<void(zorva::AppodealAds&, std::function<void()>)> request;
    // Not loaded: the request ends at once as a failure, after one line.
    std::optional<AdsPlatformEvent> failure;
    // Looked up in the log only when failure is set, so the banner row can leave it blank.
    const char* why;
    // The video row passes the same callback for reward and for close, so one failed request
    // counts 2; the interstitial has just the close callback and counts 1.
    int failureCallbacks;
  } cases[] = {
      {"interstitial", AdType::Interstitial, ShowStyle::Interstitial,
       [](auto& a, auto cb) { a.InvokeInterstitial(cb); }, AdsPlatformEvent::interstitialError,
       "Interstitial is not loaded.", 1},
      // A failed video pays, then closes.
      {"rewarded video", AdType::RewardedVideo, ShowStyle::RewardedVideo,
       [](auto& a, auto cb) { a.InvokeRewarded(cb, {}, cb, "coins"); }, AdsPlatformEvent::rewardedError,
       "Rewarded video is not loaded.", 2},
      // A banner has no request to end.
      {"banner", AdType::Banner, ShowStyle::BannerBottom, [](auto& a, auto) { a.InvokeBanner(); }, {}, "", 0},
  };
  for (const Case& c : cases) {
    for (bool loaded : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (loaded ? " loaded" : " not loaded"));
      // Everything is unloaded before the one type is set; in the other order the second call
      // would undo the first. With the other types unloaded, a request that checked the wrong type
      // would not pass as loaded.
      plugin->SetLoaded(AdType::All, false);
      plugin->SetLoaded(c.type, loaded);
      plugin->showCalls.clear();
      // The loaded round ends with a request still waiting for the plugin. A new adapter keeps it
      // from reaching the next row.
      Renew();
      ClearRecords();
      int callbacks = 0;
      c.request(*ads, [&] { ++callbacks; });
      EXPECT_EQ(plugin->showCalls, loaded ? std::vector<int>{c.style} : std::vector<int>{});
      if (loaded || !c.failure) {
        // What follows a show is the plugin's to report.
        EXPECT_TRUE(platform.events.empty());
        EXPECT_EQ(callbacks, 0);
      } else {
        EXPECT_EQ(platform.events, std::vector<AdsPlatformEvent>{*c.failure});
        EXPECT_EQ(callbacks, c.failureCallbacks);
        const Strings messages = log.Messages();
        // Counted rather than compared by position, because the request may log other lines around
        // this one.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), c.why), 1);
      }
      // This provider never finds an ad blocker.
      EXPECT_FALSE(ads->IsAdblockDetected());
      EXPECT_TRUE(log.Warnings().empty());
    }
  }
}

// The close callback runs while the close event is being published, and the visible flag drops
// only after that. A new request made there is therefore refused with a warning. A finished video
// has already lowered its flag at the finish report, so by the time of the close a second show
// goes through.
TEST_F(AppodealAdsTest, ARequestFromInsideACloseCallbackFindsTheAdStillVisibleUnlessItFinished) {
  struct Case {
    const char* name;
    int type;
    std::function<void(zorva::AppodealAds&, std::function<void()>)> request;
    std::function<void(ScriptedAdMediation&)> outcome;
    Strings warnings;
    // Show calls in total, the first request included: 1 when the nested request is refused, 2
    // when it is accepted.
    std::size_t shows;
  } cases[] = {
      {"interstitial",
       AdType::Interstitial,
       [](auto& a, auto cb) { a.InvokeInterstitial(cb); },
       [](auto& p) {
         p.onInterstitialShown.Raise();
         p.onInterstitialClosed.Raise();
       },
       {"Interstitial is already visible."},
       1},
      {"video closed early",
       AdType::RewardedVideo,
       [](auto& a, auto cb) { a.InvokeRewarded("coins", {}, cb); },
       [](auto& p) {
         p.onRewardedVideoShown.Raise();
         p.onRewardedVideoClosed.Raise(false);
       },
       {"Rewarded is already visible."},
       1},
      {"video watched to the end",
       AdType::RewardedVideo,
       [](auto& a, auto cb) { a.InvokeRewarded("coins", {}, cb); },
       [](auto& p) {
         p.onRewardedVideoShown.Raise();
         p.onRewardedVideoFinished.Raise(1.0, "reward");
         p.onRewardedVideoClosed.Raise(true);
       },
       {},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plugin->SetLoaded(c.type, true);
    plugin->showCalls.clear();
    Renew();
    bool again = true;
    c.request(*ads, [&] {
      // Limits the nested request to the first run of the callback, and the changed value doubles
      // as proof that the callback ran.
      if (!std::exchange(again, false)) return;
      c.request(*ads, {});
    });
    // Comes after the outer request, so the warnings compared below stem from the plugin's reports
    // and the nested request.
    ClearRecords();
    c.outcome(*plugin);
    // Without this, a close callback that was not called would look the same as a refused request
    // in the show count.
    EXPECT_FALSE(again);  // the close callback ran
    EXPECT_EQ(log.Warnings(), c.warnings);
    EXPECT_EQ(plugin->showCalls.size(), c.shows);
  }
}

// While a show is pending, a new request replaces the waiting callbacks but asks the plugin for
// nothing more. The first caller's close callback is dropped, not queued.
TEST_F(AppodealAdsTest, ASecondRequestBeforeTheFirstIsShownTakesOverItsShow) {
  struct Case {
    const char* name;
    int type;
    std::function<void(zorva::AppodealAds&, std::function<void()>)> request;
    std::function<void(ScriptedAdMediation&)> outcome;
  } cases[] = {
      {"interstitial", AdType::Interstitial, [](auto& a, auto cb) { a.InvokeInterstitial(cb); },
       [](auto& p) {
         p.onInterstitialShown.Raise();
         p.onInterstitialClosed.Raise();
       }},
      {"rewarded video", AdType::RewardedVideo,
       [](auto& a, auto cb) { a.InvokeRewarded({}, {}, cb, "coins"); },
       [](auto& p) {
         p.onRewardedVideoShown.Raise();
         p.onRewardedVideoClosed.Raise(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plugin->SetLoaded(c.type, true);
    plugin->showCalls.clear();
    Renew();
    // Keeps names rather than a count, so that it shows which caller was answered and not merely
    // that one was.
    Strings closed;
    c.request(*ads, [&] { closed.push_back("first"); });
    c.request(*ads, [&] { closed.push_back("second"); });
    // One ad asked of the plugin: a second show would fail or play unasked for.
    EXPECT_EQ(plugin->showCalls.size(), 1u);
    c.outcome(*plugin);
    EXPECT_EQ(closed, Strings{"second"});
  }
}

TEST_F(AppodealAdsTest, ABannerThatExpiredCanBeShownAgain) {
  plugin->SetLoaded(AdType::Banner, true);
  ads->InvokeBanner();
  plugin->onBannerShown.Raise();
  EXPECT_TRUE(ads->IsBannerVisible());
  // The visible flag is still up, so this request ends in a warning and adds no show call.
  ads->InvokeBanner();
  EXPECT_EQ(log.Warnings(), Strings{"Banner is already visible."});
  EXPECT_EQ(plugin->showCalls, std::vector<int>{ShowStyle::BannerBottom});

  plugin->onBannerExpired.Raise();
  EXPECT_FALSE(ads->IsBannerVisible());
  // The expiry has lowered the flag, so the same call now reaches the plugin and the list grows
  // from one entry to two.
  ads->InvokeBanner();
  EXPECT_EQ(plugin->showCalls, (std::vector<int>{ShowStyle::BannerBottom, ShowStyle::BannerBottom}));

  // Reported as shown again so that there is a visible banner for DisableBanner() to hide.
  plugin->onBannerShown.Raise();
  ads->DisableBanner();
  EXPECT_EQ(plugin->hideCalls, std::vector<int>{AdType::Banner});
  EXPECT_TRUE(platform.events.empty());  // banners publish nothing
}

TEST_F(AppodealAdsTest, AVideoWatchedToTheEndPaysAndClosesThroughTheWrapper) {
  // A local recorder on the same bus for the events announced to the game, as opposed to the
  // platform events that the adapter publishes.
  Recorder<AdsMasterEvent> announced{bus};
  plugin->SetLoaded(AdType::RewardedVideo, true);
  int closes = 0;
  ClearRecords();
  ads->InvokeRewarded("coins", {}, [&] { ++closes; });
  plugin->onRewardedVideoShown.Raise();
  plugin->onRewardedVideoFinished.Raise(1.0, "reward");
  // The reward is paid at the finish report, while the close callback waits for the close report.
  // Code that relies on the close can therefore expect the reward to be in place.
  EXPECT_EQ(rewards->coins, 1);
  EXPECT_EQ(closes, 0);
  plugin->onRewardedVideoClosed.Raise(true);
  EXPECT_EQ(closes, 1);
  // The close time is kept under the reward id of the request.
  EXPECT_TRUE(ads->GetLastRewardedClose("coins").has_value());
  // The finish is paid without an announcement of its own: three events for one request and three
  // reports.
  EXPECT_EQ(announced.events,
            (std::vector<AdsMasterEvent>{AdsMasterEvent::invokeRewarded, AdsMasterEvent::rewardedBegin,
                                         AdsMasterEvent::rewardedClose}));
  // For each report the adapter's line comes first and the wrapper's "Platform" line second. A
  // request by id logs the switch line before the action line, and the amount 1.0 is written as 1.
  EXPECT_EQ(log.Messages(),
            (Strings{"InvokeRewarded switch(coins) called.", "InvokeRewarded action(coins) called.",
                     "Playing rewarded coins.", "[APDEngine] [Callback] OnRewardedVideoShown().",
                     "Platform rewarded begin.",
                     "[APDEngine] [Callback] OnRewardedVideoFinished(double amount:1, string name:reward).",
                     "Platform rewarded success.",
                     "[APDEngine] [Callback] OnRewardedVideoClosed(bool finished:True).",
                     "Platform rewarded close."}));
}

}  // namespace
