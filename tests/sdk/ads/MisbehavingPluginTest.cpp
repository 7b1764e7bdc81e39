// A mediation plugin that misbehaves (callbacks twice, out of order, for an
// ad that has ended) against the whole ad path: the adapter over the scripted
// plugin, the overlay with its countdown, and the pause template. Whatever the
// plugin sends, each request pays at most once, closes once, and leaves the
// game running with nothing holding a pause.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Time.hpp"
#include "sdk/ads/AdsTestSupport.hpp"
#include "sdk/overlay/OverlayTestSupport.hpp"
#include "zorva/ads/AppodealAds.hpp"
#include "zorva/ads/RewardsTemplate.hpp"
#include "zorva/overlay/OverlayMinimal.hpp"
#include "zorva/pause/PauseTemplate.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using engine::AdType;
using engine::ScriptedAdMediation;
using zorva::EventSource;
using Strings = std::vector<std::string>;

// The failure trace prints the numeric value, so 0 is Interstitial, 1 is Countdown and 2 is
// Rewarded.
enum class Request { Interstitial, Countdown, Rewarded };
// What the plugin reports, for the ad type of the request.
enum class Report { Shown, ShowFailed, Closed, Finished };

// Adapter, overlay and pause template listen on one bus, so a report from the plugin can pass
// through all three. The counters below are fed by the callbacks that Ask() hands over.
class MisbehavingPluginTest : public testing_support::EngineTest {
 protected:
  MisbehavingPluginTest() {
    engine_.SetAdMediation(plugin);
    // With everything loaded, a request gets as far as the plugin and does not end at once as a
    // failure.
    plugin->SetLoaded(AdType::All, true);
    rewards->Initialize(bus);
    pause->Initialize(bus);
    ads = std::make_unique<zorva::AppodealAds>(bus, dispatcher, rewards, settings);
    overlay =
        std::make_unique<zorva::OverlayMinimal>(bus, dispatcher, overlay_test::MakeRuntimeAssets(), settings);
    Frames(1);  // the pre-roll watch finds nothing
    log.events.clear();
  }

  // Makes one request whose callbacks do nothing but count, so that a second call of any of them
  // becomes visible.
  void Ask(Request request) {
    auto close = [this] { ++closes; };
    switch (request) {
      case Request::Interstitial: ads->InvokeInterstitial(close); break;
      case Request::Countdown:
        // With zeros the countdown asks for its interstitial straight away, so the tests can send
        // reports without running frames first.
        ads->InvokeCountdown(
            0, 0, close, [this] { ++beforePauses; }, [this] { ++afterPauses; });
        break;
      case Request::Rewarded: ads->InvokeRewarded([this] { ++rewardsPaid; }, {}, close, "level"); break;
    }
  }

  // Translates a report into the callback for the kind of ad requested. A countdown ends in an
  // interstitial and so shares its callbacks.
  void Send(Request request, Report report) {
    ScriptedAdMediation& p = *plugin;
    if (request == Request::Rewarded) {
      switch (report) {
        case Report::Shown: p.onRewardedVideoShown.Raise(); break;
        case Report::ShowFailed: p.onRewardedVideoShowFailed.Raise(); break;
        // Raised with true even if no Finished was sent. The "closed early" row still expects no
        // reward, so payment has to hang on the finish report and not on this argument.
        case Report::Closed: p.onRewardedVideoClosed.Raise(true); break;
        case Report::Finished: p.onRewardedVideoFinished.Raise(1.0, "reward"); break;
      }
    } else {
      switch (report) {
        case Report::Shown: p.onInterstitialShown.Raise(); break;
        case Report::ShowFailed: p.onInterstitialShowFailed.Raise(); break;
        case Report::Closed: p.onInterstitialClosed.Raise(); break;
        // Interstitials have no finish callback, so this report sends nothing.
        case Report::Finished: break;
      }
    }
  }

  std::size_t Ignored() const {
    std::size_t n = 0;
    // The comparison yields 0 or 1, so n grows by one for each warning that contains the marker.
    // Rewording the marker in the wrapper would make this count 0.
    for (const std::string& w : log.Warnings()) n += w.find(" ignored: ") != std::string::npos;
    return n;
  }

  std::shared_ptr<ScriptedAdMediation> plugin = std::make_shared<ScriptedAdMediation>();
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::EventDispatcher> dispatcher = std::make_shared<zorva::EventDispatcher>();
  std::shared_ptr<zorva::DefaultRewardsTemplate> rewards = std::make_shared<zorva::DefaultRewardsTemplate>();
  std::shared_ptr<zorva::RuntimeSettings> settings = std::make_shared<zorva::RuntimeSettings>();
  std::shared_ptr<zorva::DefaultPauseTemplate> pause = std::make_shared<zorva::DefaultPauseTemplate>();
  ads_test::LogLines log{bus, "AppodealAds"};
  std::unique_ptr<zorva::AppodealAds> ads;
  std::unique_ptr<zorva::OverlayMinimal> overlay;
  int closes = 0, rewardsPaid = 0, beforePauses = 0, afterPauses = 0;
};

// Each row runs once for every request kind it lists, against the same reports. An ignored report
// leaves a warning and must not disturb the live request: in "failed after the reward" the failure
// is ignored, yet the close after it still counts. In the rewarded "late callbacks" row the
// request ends at the second report, so the remaining three are ignored.
TEST_F(MisbehavingPluginTest, EveryRequestEndsOnceWhateverThePluginSends) {
  using enum Report;
  struct Case {
    const char* name;
    std::vector<Request> requests;
    std::vector<Report> reports;
    int rewards;
    std::size_t ignored;  // reports that belong to no live request
  } cases[] = {
      {"well behaved", {Request::Interstitial, Request::Countdown}, {Shown, Closed}, 0, 0},
      {"well behaved", {Request::Rewarded}, {Shown, Finished, Closed}, 1, 0},
      {"closed early", {Request::Rewarded}, {Shown, Closed}, 0, 0},
      {"double close", {Request::Interstitial, Request::Countdown}, {Shown, Closed, Closed}, 0, 1},
      {"double close", {Request::Rewarded}, {Shown, Finished, Closed, Closed}, 1, 1},
      {"double reward", {Request::Rewarded}, {Shown, Finished, Finished, Closed}, 1, 1},
      {"reward after close", {Request::Rewarded}, {Shown, Closed, Finished}, 0, 1},
      {"close without show", {Request::Interstitial, Request::Countdown, Request::Rewarded}, {Closed}, 0, 0},
      {"begin twice", {Request::Interstitial, Request::Countdown}, {Shown, Shown, Closed}, 0, 1},
      {"begin twice", {Request::Rewarded}, {Shown, Shown, Finished, Closed}, 1, 1},
      {"failed after close", {Request::Interstitial, Request::Countdown}, {Shown, Closed, ShowFailed}, 0, 1},
      // A failed video pays, but only once.
      {"failed after the reward", {Request::Rewarded}, {Shown, Finished, ShowFailed, Closed}, 1, 1},
      {"late callbacks", {Request::Interstitial, Request::Countdown}, {Shown, Closed, Shown, Closed}, 0, 2},
      {"late callbacks", {Request::Rewarded}, {Shown, Closed, Shown, Finished, Closed}, 0, 3},
  };
  for (const Case& c : cases) {
    for (Request request : c.requests) {
      SCOPED_TRACE(testing::Message() << c.name << ", request " << static_cast<int>(request));
      // A fresh adapter, overlay and pause template: no spacing, nothing held.
      overlay.reset();
      ads.reset();
      pause = std::make_shared<zorva::DefaultPauseTemplate>();
      pause->Initialize(bus);
      ads = std::make_unique<zorva::AppodealAds>(bus, dispatcher, rewards, settings);
      overlay = std::make_unique<zorva::OverlayMinimal>(bus, dispatcher, overlay_test::MakeRuntimeAssets(),
                                                        settings);
      // Gets past the first frame, before which an unasked interstitial would be taken for the
      // pre-roll and not be counted as ignored.
      Frames(1);
      log.events.clear();
      closes = rewardsPaid = beforePauses = afterPauses = 0;

      Ask(request);
      for (Report report : c.reports) {
        Send(request, report);
        // Checked after each report as well as at the end, so a failure appears at the report that
        // caused the second call.
        EXPECT_LE(closes, 1);
        EXPECT_LE(rewardsPaid, 1);
      }
      Frames(2);  // the countdown's after-pause answer
      EXPECT_EQ(closes, 1);
      EXPECT_EQ(rewardsPaid, request == Request::Rewarded ? c.rewards : 0);
      EXPECT_EQ(Ignored(), c.ignored) << testing::PrintToString(log.Warnings());
      EXPECT_TRUE(pause->PauseSources().empty());
      // Time scale and audio state belong to the engine and not to the fixture, so a pause that
      // was not released would show here even if the template's own list were empty.
      EXPECT_EQ(engine::Time::timeScale(), 1.0f);
      EXPECT_FALSE(engine::AudioListener::pause());
      EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
      // The pause callbacks belong to the countdown: one call of each for it, none for the other
      // kinds.
      const int countdowns = request == Request::Countdown ? 1 : 0;
      EXPECT_EQ(beforePauses, countdowns);
      EXPECT_EQ(afterPauses, countdowns);
      EXPECT_FALSE(ads->IsCountdownVisible());
    }
  }
}

// Asking with a callback logs no switch line, so the list starts at the action line, and orderly
// reports must add no warning.
TEST_F(MisbehavingPluginTest, AWellBehavedPluginLogsTheSameLinesAsEver) {
  Ask(Request::Rewarded);
  for (Report r : {Report::Shown, Report::Finished, Report::Closed}) Send(Request::Rewarded, r);
  EXPECT_EQ(log.Messages(),
            (Strings{"InvokeRewarded action(level) called.", "Playing rewarded level.",
                     "[APDEngine] [Callback] OnRewardedVideoShown().", "Platform rewarded begin.",
                     "[APDEngine] [Callback] OnRewardedVideoFinished(double amount:1, string name:reward).",
                     "Platform rewarded success.",
                     "[APDEngine] [Callback] OnRewardedVideoClosed(bool finished:True).",
                     "Platform rewarded close."}));
  EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(MisbehavingPluginTest, AStrayReportIsOneWarningThatNamesIt) {
  Ask(Request::Interstitial);
  Send(Request::Interstitial, Report::Shown);
  Send(Request::Interstitial, Report::Closed);
  // Drops the lines of the orderly part, so that the checks below see the second close alone.
  log.events.clear();
  Send(Request::Interstitial, Report::Closed);
  EXPECT_EQ(log.Messages(), Strings{"Interstitial closed."});  // the adapter's own line only
  EXPECT_EQ(log.Warnings(),
            Strings{"Platform interstitial close ignored: no interstitial is waiting for it."});
  // The first close already answered the caller; the stray one must not do so again.
  EXPECT_EQ(closes, 1);
}

TEST_F(MisbehavingPluginTest, AnAdShownBeforeTheFirstFrameAfterAnEndedRequestIsNotThatRequests) {
  // Before the first frame an unasked interstitial is taken for the pre-roll;
  // it must not end the caller's request a second time.
  overlay.reset();
  // Built without running a frame afterwards, which keeps the adapter in the phase where it
  // accepts an interstitial nobody asked for.
  ads = std::make_unique<zorva::AppodealAds>(bus, dispatcher, rewards, settings);
  Ask(Request::Interstitial);
  // The first two reports complete the request. The next two form a separate ad that is shown and
  // then fails, and its end must not reach the first caller's callback.
  for (Report r : {Report::Shown, Report::Closed, Report::Shown, Report::ShowFailed})
    Send(Request::Interstitial, r);
  EXPECT_EQ(closes, 1);
  Frames(2);
  EXPECT_TRUE(pause->PauseSources().empty());
}

// An early close is refused without cancelling the countdown, which goes on to ask for its
// interstitial and ends as usual.
TEST_F(MisbehavingPluginTest, AReportDuringACountdownBelongsToNoRequest) {
  // Its interstitial is not asked for until the countdown ends.
  ads->InvokeCountdown(2, 1, [this] { ++closes; }, {}, {});
  Send(Request::Countdown, Report::Closed);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(
      log.Warnings(),
      Strings{"Platform interstitial close ignored: the countdown has not asked for its interstitial yet."});
  // Long enough for the countdown to run out; the single show call then proves that the
  // interstitial was asked for once.
  Frames(200);
  EXPECT_EQ(plugin->showCalls, std::vector<int>{engine::ShowStyle::Interstitial});
  Send(Request::Countdown, Report::Shown);
  Send(Request::Countdown, Report::Closed);
  EXPECT_EQ(closes, 1);
}

}  // namespace
