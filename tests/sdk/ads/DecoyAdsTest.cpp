/*
 * Checks zorva::DecoyAds, an ads provider that shows nothing and answers within the call itself.
 * Each operation writes one log line and then runs at most one callback: finish for interstitials
 * and countdowns, not ready for rewarded requests. Recorders on a shared bus confirm that no
 * announcement or pause goes out, and the state getters stay false throughout.
 */
#include "zorva/ads/DecoyAds.hpp"

#include <gtest/gtest.h>

#include "sdk/ads/AdsTestSupport.hpp"

namespace {

using ads_test::LogLines;
using ads_test::Recorder;
using zorva::AdsCallback;
using zorva::DecoyAds;
using Strings = std::vector<std::string>;

// Callbacks that note their name and how many log lines had been written
// when they ran.
struct Callbacks {
  explicit Callbacks(const LogLines& log) : log(log) {}
  // Builds a callback that reads the log size when it runs, not when it is made, so "after 1
  // line(s)" proves the line was written first. The name is captured by copy because the argument
  // may be a temporary. The callback also keeps this, so it must not outlive the Callbacks object.
  AdsCallback operator()(const std::string& name) {
    return [this, name] { ran.push_back(name + " after " + std::to_string(log.events.size()) + " line(s)"); };
  }
  const LogLines& log;
  Strings ran;
};

class DecoyAdsTest : public ::testing::Test {
 protected:
  // Declared first because the recorders and the ads object are all constructed from it.
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  LogLines log{bus, "DecoyAds"};
  Recorder<zorva::AdsMasterEvent> announced{bus};
  Recorder<zorva::PauseSharedEvent> pauses{bus};
  DecoyAds ads{bus};
};

TEST_F(DecoyAdsTest, EveryOperationLogsItsLineThenAnswersAtOnce) {
  // The ran column lists the callbacks that must run, so those passed but missing from it must
  // stay silent: before and after for a countdown, success and close for a rewarded request. An
  // empty reward name is answered like any other.
  struct Case {
    const char* line;
    std::function<void(DecoyAds&, Callbacks&)> call;
    Strings ran;
  } cases[] = {
      {"EnableNoAds called.", [](auto& a, auto&) { a.EnableNoAds(); }, {}},
      {"DisableNoAds called.", [](auto& a, auto&) { a.DisableNoAds(); }, {}},
      {"InvokeBanner called.", [](auto& a, auto&) { a.InvokeBanner(); }, {}},
      {"RefreshBanner called.", [](auto& a, auto&) { a.RefreshBanner(); }, {}},
      {"DisableBanner called.", [](auto& a, auto&) { a.DisableBanner(); }, {}},
      {"InvokeInterstitial called.",
       [](auto& a, auto& cb) { a.InvokeInterstitial(cb("finish")); },
       {"finish after 1 line(s)"}},
      {"InvokeInterstitial called.",
       [](auto& a, auto& cb) { a.InvokeInterstitial(true, cb("finish")); },
       {"finish after 1 line(s)"}},
      {"InvokeCountdown called.",
       [](auto& a, auto& cb) { a.InvokeCountdown(3, 2, cb("finish"), cb("before"), cb("after")); },
       {"finish after 1 line(s)"}},
      {"InvokeRewarded switch(coins) called.",
       [](auto& a, auto& cb) { a.InvokeRewarded("coins", cb("not ready"), cb("close")); },
       {"not ready after 1 line(s)"}},
      {"InvokeRewarded action(coins) called.",
       [](auto& a, auto& cb) { a.InvokeRewarded(cb("success"), cb("not ready"), cb("close"), "coins"); },
       {"not ready after 1 line(s)"}},
      {"InvokeRewarded switch(coins) called.",
       [](auto& a, auto& cb) { a.InvokeRewarded(std::string("coins"), cb("not ready")); },
       {"not ready after 1 line(s)"}},
      {"InvokeRewarded action(coins) called.",
       [](auto& a, auto& cb) { a.InvokeRewarded(cb("success"), cb("not ready"), std::string("coins")); },
       {"not ready after 1 line(s)"}},
      {"InvokeRewarded switch() called.",
       [](auto& a, auto& cb) { a.InvokeRewarded("", cb("not ready"), {}); },
       {"not ready after 1 line(s)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log.events.clear();
    // A new object per pass starts with an empty ran list, and the log cleared just above starts
    // the line count at zero.
    Callbacks callbacks(log);
    c.call(ads, callbacks);
    EXPECT_EQ(log.Messages(), Strings{c.line});
    // Counts all recorded entries, so one that Messages did not return would still fail the row.
    EXPECT_EQ(log.events.size(), 1u);
    EXPECT_EQ(callbacks.ran, c.ran);
  }
  // Nothing but log lines: no announcement, no pause.
  EXPECT_TRUE(announced.events.empty());
  // Neither recorder is cleared between rows, so one check after the loop covers the whole table.
  EXPECT_TRUE(pauses.events.empty());
}

TEST_F(DecoyAdsTest, EmptyCallbacksAreSkipped) {
  // Calling an empty std::function throws, so a callback run without a check would surface here.
  EXPECT_NO_THROW({
    ads.InvokeInterstitial({});
    ads.InvokeCountdown(3, 2, {}, {}, {});
    ads.InvokeRewarded("coins", {}, {});
    ads.InvokeRewarded({}, {}, {}, "coins");
  });
  // Four calls, four lines: a missing callback does not suppress the log line.
  EXPECT_EQ(log.events.size(), 4u);
}

TEST_F(DecoyAdsTest, EveryStateReadsFalseAndNoCloseIsEverRecorded) {
  // Even an explicit EnableNoAds leaves IsNoAdsActive false, and completed requests record no
  // close, with or without a name.
  ads.EnableNoAds();
  ads.InvokeInterstitial({});
  ads.InvokeRewarded("coins", {}, {});
  for (bool state :
       {ads.IsAdblockDetected(), ads.IsNoAdsActive(), ads.IsPreloaderVisible(), ads.IsBannerReady(),
        ads.IsBannerVisible(), ads.IsInterstitialReady(), ads.IsInterstitialVisible(),
        ads.IsCountdownVisible(), ads.IsRewardedReady(), ads.IsRewardedVisible()})
    EXPECT_FALSE(state);
  EXPECT_FALSE(ads.GetLastInterstitialClose().has_value());
  EXPECT_FALSE(ads.GetLastRewardedClose().has_value());
  EXPECT_FALSE(ads.GetLastRewardedClose("coins").has_value());
}

}  // namespace
